// sheetsample FOLDER [--feet] [--pdf]
//
// Composes a 40-bunker sample layout, a few bunkers named and a few lanes,
// zones and notes drawn over it, the way the program does and writes, into
// FOLDER, a picture of each page of the printed document (sheet-page-1.png,
// sheet-page-2.png, ...: the sheet, the set-up page, the players' page and
// the "Обзор" pages of both sides), drawn by the same code as the
// PDF document at 100 dots per inch. --feet gives distances in feet; --pdf
// also writes the PDF document, sample.pdf. The README's pictures are made
// with:
//   QT_QPA_PLATFORM=offscreen build/tools/sheetsample/sheetsample docs

#include "assets/Artwork.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetExport.h"
#include "editing/export/SheetPage.h"
#include "editing/export/SheetPdfWriter.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FieldGeometry.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FieldScale.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"
#include "layout/MirrorMath.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <list>
#include <utility>
#include <vector>

namespace {

constexpr QSize kField{1300, 1051};
constexpr QMargins kPlayingArea{53, 50, 18, 19};
constexpr int kPictureDpi = 100;

// The left half of the sample: kind, box's left and top in field pixels, turn.
struct Bunker {
    const char* code;
    int left;
    int top;
    int step;
};

const Bunker kLeftHalf[] = {
    {"SD", 110, 110, 0}, {"SD", 110, 900, 0}, {"MD", 250, 290, 2}, {"MD", 250, 690, 6},
    {"Tr", 400, 525, 0}, {"C", 330, 150, 0},  {"C", 330, 860, 0},  {"Ck", 470, 240, 0},
    {"Ck", 470, 770, 0}, {"MT", 570, 390, 0}, {"MT", 570, 620, 4}, {"SB", 170, 490, 2},
    {"Br", 590, 95, 0},  {"Br", 590, 890, 0}, {"TCk", 430, 90, 0}, {"TCk", 430, 940, 0},
    {"MM", 200, 600, 1}, {"E", 500, 480, 0},  {"GMZ", 70, 300, 2}, {"MZ", 70, 640, 2},
};

// Names the players give some bunkers of the left half, by their place in it.
const std::pair<int, const char*> kNames[] = {
    {9, "Змейка 50"}, {12, "Дом"}, {4, "D2"}, {19, "Угол"}};

// What a coach draws: the first moves off the break, a zone to cover, notes.
std::vector<Annotation> coachesDrawing() {
    const auto lane = [](QPoint from, QPoint to, AnnotationColour colour, bool arrow) {
        return Annotation{AnnotationKind::lane,   {from, to}, colour,
                          AnnotationWidth::thick, arrow,      {}};
    };
    return {
        lane({60, 525}, {590, 130}, AnnotationColour::red, true),
        lane({60, 525}, {470, 800}, AnnotationColour::blue, true),
        lane({1280, 525}, {600, 460}, AnnotationColour::yellow, true),
        {AnnotationKind::rectangle,
         {{560, 380}, {760, 700}},
         AnnotationColour::white,
         AnnotationWidth::thin,
         false,
         {}},
        {AnnotationKind::polygon,
         {{90, 850}, {300, 860}, {250, 1000}, {80, 990}},
         AnnotationColour::yellow,
         AnnotationWidth::thin,
         false,
         {}},
        {AnnotationKind::note,
         {{250, 70}},
         AnnotationColour::white,
         AnnotationWidth::thick,
         false,
         QStringLiteral("Раш по змейке")},
        {AnnotationKind::note,
         {{660, 740}},
         AnnotationColour::black,
         AnnotationWidth::thin,
         false,
         QStringLiteral("Держать центр")},
    };
}

int boxSide(int size, int step) {
    return step % 2 == 0 ? size : int(std::lround(size * std::sqrt(2.0)));
}

class SampleLayout {
public:
    explicit SampleLayout(const MasterPictures& masters) : masters_(masters) {
        layout.eventName = QStringLiteral("Кубок Весны 2025");
        layout.eventLocation = QStringLiteral("12 мая, 10:00 — Казань, парк Победы");
        const int axis = MirrorMath::axis(kField, kPlayingArea);
        for (const Bunker& bunker : kLeftHalf) {
            const QString code = QString::fromLatin1(bunker.code);
            const FigureKind* kind = FigureCatalogue::kindForCode(code);
            const int side = boxSide(kind->size, bunker.step);
            add(*kind, bunker.step, bunker.left, bunker.top, side);
            const auto copyStep =
                quint8(MirrorMath::mirroredStep(quint8(bunker.step), code == QLatin1String("E")));
            const int copySide = boxSide(kind->size, copyStep);
            add(*kind, copyStep, MirrorMath::mirroredLeft(bunker.left, copySide, axis), bunker.top,
                copySide);
        }
    }

    ExportLayout layout;

private:
    void add(const FigureKind& kind, int step, int left, int top, int side) {
        pictures_.push_back(masters_.picture(QString::fromLatin1(kind.pictureName)));
        layout.figures.push_back({&pictures_.back(), quint8(step % figureStepsPerTurn),
                                  QRect(left, top, side, side), QString::fromLatin1(kind.code)});
    }

    const MasterPictures& masters_;
    std::list<TPNGObject> pictures_; // stable addresses for the layout
};

TPNGObject loadArt(const char* path) {
    return TPNGObject::loadFromFile(QString::fromLatin1(path), PngLimits::builtIn());
}

bool writePictures(const SheetDocument& document, const QDir& folder) {
    const double dotsPerMm = kPictureDpi / 25.4;
    const QSize page(int(std::lround(297 * dotsPerMm)), int(std::lround(210 * dotsPerMm)));
    const double margin = 10 * dotsPerMm;
    for (int index = 0; index < document.pageCount(); ++index) {
        QImage picture(page, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            document.paintPage(
                painter, index,
                QRectF(QPointF(0, 0), QSizeF(page)).adjusted(margin, margin, -margin, -margin));
        }
        const QString name = folder.filePath(QStringLiteral("sheet-page-%1.png").arg(index + 1));
        if (!picture.save(name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: sheetsample FOLDER [--feet] [--pdf]\n");
        return 2;
    }
    const QDir folder(arguments.first());
    const LengthUnit unit =
        arguments.contains(QStringLiteral("--feet")) ? LengthUnit::feet : LengthUnit::metres;

    const MasterPictures masters;
    const SampleLayout sample(masters);
    const TPNGObject plan = FieldPlanGrid::plan(unit);
    const TPNGObject legend = FieldPlanGrid::legend(unit);
    const TPNGObject mark = loadArt(qv::art::kFieldMakerMark);
    const TPNGObject logo = loadArt(qv::art::kExportLogoImage);
    ExportLayout layout = sample.layout;
    layout.logo = &logo;
    // Mirrored with symmetry on, as organisers build fields: the set-up
    // table marks the twins.
    layout.symmetric = true;
    const FieldScale scale(kField, kPlayingArea);
    layout.scaleMarks = SheetScaleMarksBuilder::build(scale, unit);

    for (const auto& [index, name] : kNames) {
        layout.figures.at(std::size_t(2 * index)).name = QString::fromUtf8(name);
    }
    layout.annotations = coachesDrawing();

    const ExportArtwork artwork{plan, legend, mark};
    // The sheet, the set-up pages, the players' page, then the "Обзор"
    // pages of both sides at the eye height and running speed the program
    // starts with.
    const SheetDocument document =
        SheetExport(FieldGeometry(kField, kPlayingArea), unit)
            .document(layout, artwork, ExportComposer::composeLayered(layout, artwork),
                      {SheetPageKind::sheet, SheetPageKind::setup, SheetPageKind::players,
                       SheetPageKind::sight});

    if (arguments.contains(QStringLiteral("--pdf"))) {
        SheetPdfWriter::write(document, folder.filePath(QStringLiteral("sample.pdf")),
                              SheetPaper::A4, layout.eventName);
    }
    return writePictures(document, folder) ? 0 : 1;
}
