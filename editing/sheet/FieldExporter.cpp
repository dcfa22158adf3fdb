#include "editing/sheet/FieldExporter.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/export/CrewSheetBuilder.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/CrewSheetPainter.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportLayoutBuilder.h"
#include "editing/export/JpegFileWriter.h"
#include "editing/export/PngFileWriter.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetPdfWriter.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "editing/sheet/SheetFileName.h"
#include "editing/sheet/SheetPrinter.h"
#include "layout/FieldScale.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/MasterPictures.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPrinter>

#include <functional>

namespace {

// The composition and the encoding take a noticeable moment: show that the
// program is working rather than a frozen window.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

const QString kSaveFailed = QStringLiteral("Не удалось сохранить изображение: ");
const QString kPrintFailed = QStringLiteral("Не удалось напечатать схему: ");
const QString kUntitledSheet = QStringLiteral("Схема поля");

// Runs work under the busy cursor; a failure is shown after failedPrefix.
// Whether the work was done.
bool whileBusy(const QString& failedPrefix, const std::function<void()>& work) {
    try {
        const BusyCursor busy;
        work();
        return true;
    } catch (const AppError& e) {
        ErrorDisplay::show(failedPrefix + e.text());
        return false;
    }
}

QSize planSizeOf(const ExportArtwork& artwork) {
    return {artwork.fieldPlan.width(), artwork.fieldPlan.height()};
}

} // namespace

FieldExporter::FieldExporter(const LayoutDocument& document, const MasterPictures& masters,
                             QObject* parent)
    : QObject(parent), document_(document), masters_(masters) {
    const LayoutModel& model = document.model();
    connect(&model, &LayoutModel::figuresAdded, this, &FieldExporter::prepareFigures);
    connect(&model, &LayoutModel::figuresChanged, this, &FieldExporter::prepareFigures);
    connect(&model, &LayoutModel::modelReset, this,
            [this] { prepareFigures(document_.model().ids()); });
}

void FieldExporter::prepareFigures(const QList<FigureId>& ids) {
    const LayoutModel& model = document_.model();
    for (const FigureId id : ids) {
        const std::optional<LayoutFigure> figure = model.figure(id);
        const FigureKind* kind = figure ? FigureCatalogue::kindForCode(figure->code) : nullptr;
        if (kind != nullptr) {
            ExportComposer::prepareFigure(cache_,
                                          masters_.picture(QString::fromLatin1(kind->pictureName)),
                                          figure->step, figure->box.width(), figure->box.height());
        }
    }
}

std::optional<ExportLayout> FieldExporter::sheetLayout() const {
    if (document_.model().isEmpty()) {
        return std::nullopt;
    }
    ExportLayout layout =
        ExportLayoutBuilder::build(document_.model(), masters_, &document_.logo());
    layout.scaleMarks = SheetScaleMarksBuilder::build(document_.geometry().scale(), lengthUnit_);
    return layout;
}

void FieldExporter::prepareLogo(const TPNGObject& logo) {
    ExportComposer::prepareLogo(cache_, logo);
}

CrewSheetContent FieldExporter::crewContent(const ExportLayout& layout) const {
    return CrewSheetBuilder::build(layout, document_.geometry().scale(), lengthUnit_);
}

SheetDocument FieldExporter::document(const ExportLayout& layout, const ExportArtwork& artwork,
                                      const QImage& sheet, bool withCrewPages) const {
    if (!withCrewPages) {
        return SheetDocument(sheet);
    }
    CrewSheetContent content = crewContent(layout);
    const CrewSheetLayout crewLayout(content, layout, planSizeOf(artwork));
    QImage plan = CrewSheetPainter::planPicture(sheet, planSizeOf(artwork));
    return SheetDocument(sheet, CrewSheetPainter(std::move(content), crewLayout, std::move(plan)));
}

void FieldExporter::exportTo(const ExportLayout& layout, const ExportArtwork& artwork,
                             const AskFile& askFile) {
    const std::optional<SheetFileChoice> file =
        askFile(SheetFileName::suggest(layout.eventName, QStringLiteral("jpg")));
    if (!file || file->path.isEmpty()) {
        return;
    }
    const bool done = whileBusy(kSaveFailed, [&] {
        if (file->format == SheetFileFormat::Png) {
            PngFileWriter::write(ExportComposer::compose(layout, artwork, {}, &cache_), file->path);
        } else {
            // Encoded while it is drawn, on both cores.
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache_),
                                         file->path);
        }
    });
    if (done) {
        Q_EMIT saved(file->path);
    }
}

void FieldExporter::exportPdf(const ExportLayout& layout, const ExportArtwork& artwork,
                              const AskPdfFile& askFile) {
    const std::optional<SheetPdfChoice> file =
        askFile(SheetFileName::suggest(layout.eventName, QStringLiteral("pdf")));
    if (!file || file->path.isEmpty()) {
        return;
    }
    const bool done = whileBusy(kSaveFailed, [&] {
        const QImage sheet = ExportComposer::compose(layout, artwork, {}, &cache_);
        SheetPdfWriter::write(document(layout, artwork, sheet, file->withCrewPages), file->path,
                              file->paper, layout.eventName);
    });
    if (done) {
        Q_EMIT saved(file->path);
    }
}

void FieldExporter::print(const ExportLayout& layout, const ExportArtwork& artwork,
                          const AskPrinter& askPrinter) {
    QPrinter printer(QPrinter::HighResolution);
    SheetPrinter::prepare(printer);
    printer.setDocName(layout.eventName.isEmpty() ? kUntitledSheet : layout.eventName);
    // The pages are known before the sheet is composed: the set-up pages
    // depend on the bunkers' places and names, never on the paper.
    const int pageCount =
        1 + CrewSheetLayout(crewContent(layout), layout, planSizeOf(artwork)).pageCount();
    if (!askPrinter(printer, pageCount)) {
        return;
    }
    whileBusy(kPrintFailed, [&] {
        const QImage sheet = ExportComposer::compose(layout, artwork, {}, &cache_);
        SheetPrinter::print(document(layout, artwork, sheet, true), printer);
    });
}
