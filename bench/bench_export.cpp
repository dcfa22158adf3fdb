// Times the field export (composing the 4100 x 2900 canvas and writing it as
// a JPEG file) for 0, 40 and 512 figures against the floor measured in the
// same run: writing the bare canvas with only the field plan through the
// same encoder. Each layout is exported cold, with an empty render cache as
// on the first export after the figures appear all at once, and warm, with
// the cache the main window fills in the background as figures are placed
// and turned, once that background work has finished. Prints the median of
// several runs, the ratio to the floor and the memory: the process's peak
// resident size during the runs and the export's own part of it, the rise
// above what the process held before (the artwork, every figure's own
// full-size picture and, warm, the cache).
//
// Then the 512-figure layout, warm, with every bunker named and 1000 lanes
// drawn over it, and with the most zones a layout holds (1024), each over
// the whole plan, and with as many notes of the longest text: what a
// hostile file can ask the sheet to draw.
//
// Then times composing the crew's set-up pages of a 512-figure layout from
// the composed sheet: the table's texts, the layout of the pages with every
// bunker's number placed, the plan cut from the sheet, and the pages drawn
// into a PDF document in memory (goal: under 300 ms).
//
// Then times the "Обзор" pages of the same layout (both sides: the
// footprints traced, the two looks, the breakout tables, the pages drawn
// into a PDF document in memory) against the set-up pages made the same way
// through the document, in the same run.

#include "editing/export/CrewSheetBuilder.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/CrewSheetPainter.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/JpegFileWriter.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetExport.h"
#include "editing/export/SheetPage.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "field/pictures/OpaqueOverlay.h"
#include "field/pictures/TPNGObject.h"
#include "layout/AnnotationRules.h"
#include "layout/FieldGeometry.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FieldScale.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"
#include "support/PeakMemory.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <list>
#include <vector>

namespace {

constexpr int runs = 7;

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Timing {
    double medianMs;
    double fastestMs;
    double medianCpuMs; // all threads together: what the work costs whatever else runs
    long peakKb;        // the process's largest resident size during the runs
    long riseKb;        // the largest peak above the size held before a run
};

Timing timeRuns(const std::function<void()>& job) {
    std::vector<double> times;
    std::vector<double> cpuTimes;
    long peak = 0;
    long rise = 0;
    for (int i = 0; i < runs; ++i) {
        const PeakMemory memory;
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        job();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(processCpuMs() - cpuBefore);
        peak = std::max(peak, long(memory.peakBytes() / 1024));
        rise = std::max(rise, long(memory.riseBytes() / 1024));
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    return {times[runs / 2], times.front(), cpuTimes[runs / 2], peak, rise};
}

TPNGObject loadArt(const char* name) {
    return TPNGObject::loadFromFile(QStringLiteral(":/art/%1.png").arg(QLatin1String(name)),
                                    PngLimits::builtIn());
}

int diagonalOf(int side) {
    return int(std::nearbyint(std::sqrt(2.0 * side * side)));
}

// The copy's step when a figure is mirrored onto the right half.
int mirroredStep(const QString& code, int step) {
    if (code == QLatin1String("E")) {
        return 6 - step > 0 ? 6 - step : step;
    }
    return (8 - step) % 8;
}

// A layout as people draw them: figures of every kind placed on the left half,
// mostly unturned or square to the field, then mirrored onto the right half.
// Every figure owns its picture, as placed figures do.
class LayoutMaker {
public:
    explicit LayoutMaker(const MasterPictures& masters) : masters(masters) {}

    ExportLayout make(int figureCount, const TPNGObject& logo) {
        pictures.clear();
        ExportLayout layout;
        layout.eventName = QStringLiteral("Кубок Весны 2024");
        layout.eventLocation = QStringLiteral("12 мая, 10:00, Казань, парк Победы");
        layout.logo = &logo;
        // With its rulers and caption, as the window hands it over.
        layout.scaleMarks = SheetScaleMarksBuilder::build(
            FieldScale(QSize(1300, 1051), QMargins(53, 50, 18, 19)), LengthUnit::metres);
        QRandomGenerator random(2024);
        const auto& kinds = FigureCatalogue::kinds();
        while (int(layout.figures.size()) + 2 <= figureCount) {
            const FigureKind& kind = kinds[random.bounded(int(kinds.size()))];
            const int step = pickStep(random);
            const int side = step % 2 == 0 ? kind.size : diagonalOf(kind.size);
            const int x = 53 + random.bounded(std::max(1, 668 - 53 - side));
            const int y = 50 + random.bounded(std::max(1, 1051 - 19 - 50 - side));
            const QString code = QString::fromLatin1(kind.code);
            add(layout, kind, step, x, y, side);
            add(layout, kind, mirroredStep(code, step), 1335 - x - side, y, side);
        }
        return layout;
    }

private:
    static int pickStep(QRandomGenerator& random) {
        static constexpr int weighted[] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2,
                                           2, 2, 6, 6, 1, 1, 7, 3, 4, 5};
        return weighted[random.bounded(int(std::size(weighted)))];
    }

    void add(ExportLayout& layout, const FigureKind& kind, int step, int fieldX, int fieldY,
             int side) {
        pictures.push_back(masters.picture(QString::fromLatin1(kind.pictureName)));
        layout.figures.push_back({&pictures.back(), quint8(step), QRect(fieldX, fieldY, side, side),
                                  QString::fromLatin1(kind.code)});
    }

    const MasterPictures& masters;
    std::list<TPNGObject> pictures; // stable addresses for the layout's pointers
};

// Lanes from anywhere on the plan to anywhere, of every colour and width,
// every third with an arrow.
std::vector<Annotation> manyLanes(int count) {
    QRandomGenerator random(30);
    std::vector<Annotation> lanes;
    for (int i = 0; i < count; ++i) {
        const QPoint from(random.bounded(1301), random.bounded(1052));
        const QPoint to(random.bounded(1301), random.bounded(1052));
        lanes.push_back({AnnotationKind::lane,
                         {from, to},
                         AnnotationColour(random.bounded(5)),
                         AnnotationWidth(random.bounded(2)),
                         i % 3 == 0,
                         {}});
    }
    return lanes;
}

std::vector<Annotation> zonesOverThePlan(int count) {
    std::vector<Annotation> zones;
    for (int i = 0; i < count; ++i) {
        zones.push_back({AnnotationKind::rectangle,
                         {QPoint(0, 0), QPoint(1300, 1051)},
                         AnnotationColour(i % 5),
                         AnnotationWidth::thick,
                         false,
                         {}});
    }
    return zones;
}

// Notes of the longest text, thick, over the whole plan.
std::vector<Annotation> longestNotes(int count) {
    std::vector<Annotation> notes;
    const QString text(AnnotationRules::maxNoteLength, QChar(0x0416)); // Ж, among the widest
    for (int i = 0; i < count; ++i) {
        notes.push_back({AnnotationKind::note,
                         {QPoint(650, (i * 37) % 1052)},
                         AnnotationColour(i % 5),
                         AnnotationWidth::thick,
                         false,
                         text});
    }
    return notes;
}

void prepare(ExportRenderCache& cache, const ExportLayout& layout, const TPNGObject& logo) {
    ExportComposer::prepareLogo(cache, logo);
    for (const ExportFigure& figure : layout.figures) {
        ExportComposer::prepareFigure(cache, *figure.picture, figure.rotationStep,
                                      figure.box.width(), figure.box.height());
    }
    cache.waitUntilIdle();
}

void printRow(const char* name, const Timing& timing, double floorMs) {
    std::printf("%-34s %7.1f ms (fastest %6.1f, cpu %6.1f) %5.2f x floor   peak %5.1f MB, "
                "export's own %5.1f MB\n",
                name, timing.medianMs, timing.fastestMs, timing.medianCpuMs,
                timing.medianMs / floorMs, double(timing.peakKb) / 1024.0,
                double(timing.riseKb) / 1024.0);
}

// The set-up pages drawn into a PDF document in memory, as the
// PDF export draws them after the sheet.
void drawCrewPages(const CrewSheetPainter& crew) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(SheetPage::dotsPerInch));
    QPainter painter(&writer);
    for (int page = 0; page < crew.pageCount(); ++page) {
        if (page > 0) {
            writer.newPage();
        }
        crew.paint(painter, page);
    }
}

void timeCrewPages(const ExportLayout& layout, const ExportArtwork& artwork) {
    const QImage sheet = ExportComposer::compose(layout, artwork);
    const QSize planSize(artwork.fieldPlan.width(), artwork.fieldPlan.height());
    const FieldScale scale(QSize(1300, 1051), QMargins(53, 50, 18, 19));
    const auto layoutOnly = [&] {
        return CrewSheetLayout(CrewSheetBuilder::build(layout, scale, LengthUnit::metres), layout,
                               planSize);
    };
    const CrewSheetLayout crewLayout = layoutOnly();
    const Timing texts = timeRuns([&] { layoutOnly(); });
    const Timing plan = timeRuns([&] { CrewSheetPainter::planPicture(sheet, planSize); });
    const Timing whole = timeRuns([&] {
        CrewSheetContent content = CrewSheetBuilder::build(layout, scale, LengthUnit::metres);
        const CrewSheetLayout pages(content, layout, planSize);
        QImage planPicture = CrewSheetPainter::planPicture(sheet, planSize);
        drawCrewPages(CrewSheetPainter(std::move(content), pages, std::move(planPicture)));
    });
    std::printf("\nset-up pages of %d figures (%d pages), median of %d runs\n",
                int(layout.figures.size()), crewLayout.pageCount(), runs);
    std::printf("%-34s %7.1f ms\n", "texts and layout, numbers placed", texts.medianMs);
    std::printf("%-34s %7.1f ms\n", "plan cut from the sheet", plan.medianMs);
    std::printf("%-34s %7.1f ms (fastest %6.1f, cpu %6.1f)   goal: under 300 ms\n",
                "composed and drawn into a PDF", whole.medianMs, whole.fastestMs,
                whole.medianCpuMs);
}

// Every page of a document drawn into a PDF document in memory.
void drawDocument(const SheetDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(SheetPage::dotsPerInch));
    document.paint(writer, 0, document.pageCount() - 1);
}

void timeSightPages(const ExportLayout& layout, const ExportArtwork& artwork) {
    const LayeredSheet sheet = ExportComposer::composeLayered(layout, artwork);
    const SheetExport sheetExport(FieldGeometry(), LengthUnit::metres);
    const auto pagesOf = [&](SheetPageKind kind) {
        return sheetExport.document(layout, artwork, sheet, SheetPages{kind});
    };
    const int sightPages = pagesOf(SheetPageKind::sight).pageCount();
    const Timing setUp = timeRuns([&] { drawDocument(pagesOf(SheetPageKind::setup)); });
    const Timing sight = timeRuns([&] { drawDocument(pagesOf(SheetPageKind::sight)); });
    std::printf("\n\"Обзор\" pages of %d figures (%d pages, both sides), median of %d runs\n",
                int(layout.figures.size()), sightPages, runs);
    std::printf("%-34s %7.1f ms (fastest %6.1f, cpu %6.1f)\n", "floor: the set-up pages",
                setUp.medianMs, setUp.fastestMs, setUp.medianCpuMs);
    std::printf("%-34s %7.1f ms (fastest %6.1f, cpu %6.1f) %5.2f x floor\n",
                "composed and drawn into a PDF", sight.medianMs, sight.fastestMs, sight.medianCpuMs,
                sight.medianMs / setUp.medianMs);
    const Timing players = timeRuns([&] { drawDocument(pagesOf(SheetPageKind::players)); });
    std::printf("%-34s %7.1f ms (fastest %6.1f, cpu %6.1f) %5.2f x floor\n",
                "the players' page, into a PDF", players.medianMs, players.fastestMs,
                players.medianCpuMs, players.medianMs / setUp.medianMs);
}

// What a change of unit costs the window: the other unit's grid laid over
// the full-size plan and the picture the view draws zoomed in; and the warm
// export of the plan in feet, which takes the same cached figures.
void timeGridSwitch(const TPNGObject& metresPlan, const ExportLayout& layout,
                    const ExportArtwork& metresArtwork) {
    const OpaqueOverlay metres = FieldPlanGrid::grid(LengthUnit::metres);
    const OpaqueOverlay feet = FieldPlanGrid::grid(LengthUnit::feet);
    TPNGObject plan = metresPlan;
    QImage detail = plan.toPremultipliedImage();
    bool toFeet = true;
    const Timing switching = timeRuns([&] {
        const OpaqueOverlay& grid = toFeet ? feet : metres;
        grid.layOver(plan);
        grid.layOver(detail);
        toFeet = !toFeet;
    });
    std::printf("\nthe grid in the other unit (%lld and %lld pixels), median of %d runs\n",
                static_cast<long long>(metres.pixelCount()),
                static_cast<long long>(feet.pixelCount()), runs);
    std::printf("%-34s %7.1f ms (fastest %6.1f)\n", "laid over the plan and its detail",
                switching.medianMs, switching.fastestMs);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Field.jpg"));
    const TPNGObject feetPlan = FieldPlanGrid::plan(LengthUnit::feet);
    const TPNGObject feetLegend = FieldPlanGrid::legend(LengthUnit::feet);
    const ExportArtwork feetArtwork{feetPlan, feetLegend, metresArtwork.makerMark};
    ExportRenderCache cache;
    ExportComposer::prepareLogo(cache, *layout.logo);
    for (const ExportFigure& figure : layout.figures) {
        ExportComposer::prepareFigure(cache, *figure.picture, figure.rotationStep,
                                      figure.box.width(), figure.box.height());
    }
    cache.waitUntilIdle();
    for (const auto& [name, artwork] : {std::pair{"512 figures, warm, metres", &metresArtwork},
                                        std::pair{"512 figures, warm, feet", &feetArtwork}}) {
        const Timing timing = timeRuns([&, artwork = artwork] {
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, *artwork, {}, &cache),
                                         path);
        });
        std::printf("%-34s %7.1f ms (fastest %6.1f)\n", name, timing.medianMs, timing.fastestMs);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    // The plan with its grid in metres, as the window hands it over.
    const TPNGObject plan = FieldPlanGrid::plan(LengthUnit::metres);
    const TPNGObject legend = loadArt("FieldMilLegend");
    const TPNGObject mark = loadArt("FieldMakerMark");
    const TPNGObject logo = loadArt("exportLogoImage");
    const MasterPictures masters;
    const ExportArtwork artwork{plan, legend, mark};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Field.jpg"));

    // "crew": only the set-up pages; "sight": only the "Обзор" pages.
    if (argc > 1 && QByteArray(argv[1]) == "crew") {
        LayoutMaker maker(masters);
        timeCrewPages(maker.make(512, logo), artwork);
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "sight") {
        LayoutMaker maker(masters);
        timeSightPages(maker.make(512, logo), artwork);
        return 0;
    }
    std::printf("field export, median of %d runs, %d cores\n", runs, QThread::idealThreadCount());

    const Timing floor = [&] {
        // Dropped once timed: the export never holds a second canvas.
        const TPNGObject none;
        const QImage bare = ExportComposer::compose({}, {plan, none, none});
        return timeRuns([&] { JpegFileWriter::write(bare, path); });
    }();
    printRow("floor: bare canvas with the plan", floor, floor.medianMs);

    LayoutMaker maker(masters);
    for (const int count : {0, 40, 512}) {
        const ExportLayout layout = maker.make(count, logo);
        const QByteArray cold = QByteArray::number(count) + " figures, cold (empty cache)";
        const Timing coldTiming = timeRuns([&] {
            ExportRenderCache cache;
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache),
                                         path);
        });
        printRow(cold.constData(), coldTiming, floor.medianMs);

        ExportRenderCache cache;
        QElapsedTimer preparing;
        preparing.start();
        // What the main window asks for as the figures are placed and turned.
        ExportComposer::prepareLogo(cache, logo);
        for (const ExportFigure& figure : layout.figures) {
            ExportComposer::prepareFigure(cache, *figure.picture, figure.rotationStep,
                                          figure.box.width(), figure.box.height());
        }
        cache.waitUntilIdle();
        const double preparedMs = double(preparing.nsecsElapsed()) / 1e6;
        const QByteArray warm = QByteArray::number(count) + " figures, warm (prepared cache)";
        const Timing warmTiming = timeRuns([&] {
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache),
                                         path);
        });
        printRow(warm.constData(), warmTiming, floor.medianMs);
        std::printf("%34s cache: %d pictures, %.1f MB held; made in the background in %.0f ms\n",
                    "", cache.renderCount(), double(cache.bytesHeld()) / (1 << 20), preparedMs);
    }
    {
        ExportLayout layout = maker.make(512, logo);
        ExportRenderCache cache;
        prepare(cache, layout, logo);
        for (std::size_t i = 0; i < layout.figures.size(); ++i) {
            layout.figures[i].name = QStringLiteral("Змейка %1").arg(i);
        }
        const Timing named = timeRuns([&] {
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache),
                                         path);
        });
        printRow("512 named, warm", named, floor.medianMs);
        layout.annotations = manyLanes(1000);
        const Timing lanes = timeRuns([&] {
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache),
                                         path);
        });
        printRow("512 named, 1000 lanes, warm", lanes, floor.medianMs);
        layout.annotations = zonesOverThePlan(1024);
        const Timing zones = timeRuns([&] {
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache),
                                         path);
        });
        printRow("512 named, 1024 plan-wide zones", zones, floor.medianMs);
        layout.annotations = longestNotes(1024);
        const Timing notes = timeRuns([&] {
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache),
                                         path);
        });
        printRow("512 named, 1024 longest notes", notes, floor.medianMs);
    }
    timeGridSwitch(plan, maker.make(512, logo), artwork);
    timeCrewPages(maker.make(512, logo), artwork);
    timeSightPages(maker.make(512, logo), artwork);
    return 0;
}
