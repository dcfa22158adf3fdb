/*
 * Turns the layout into a picture file, a PDF or printed pages. While the layout is edited,
 * prepareFigures() and prepareLogo() fill cache_, and the exports later hand the same cache to the
 * composing code. Each export first asks the user through a callback, and only then does its slow
 * work in whileBusy(), which shows an AppError instead of passing it on. The caller supplies the
 * layout and the artwork, so that one export works from one fixed state of the sheet.
 */
#include "editing/sheet/FieldExporter.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetExport.h"
#include "editing/sheet/SheetFileName.h"
#include "editing/sheet/SheetPrinter.h"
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
    // Qt keeps override cursors on a stack, so each one set here needs exactly one restore; the
    // destructor gives it even when the work throws.
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away an override set by someone else.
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
        // Declared inside the try so that unwinding restores the normal cursor before the error is
        // shown. Exceptions other than AppError restore it too but go on to the caller.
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

// Only connects the signals: figures already in the model are not prepared here, but when they
// next change or the model is reset.
FieldExporter::FieldExporter(const LayoutDocument& document, const MasterPictures& masters,
                             QObject* parent)
    : QObject(parent), document_(document), masters_(masters) {
    const LayoutModel& model = document.model();
    connect(&model, &LayoutModel::figuresAdded, this, &FieldExporter::prepareFigures);
    connect(&model, &LayoutModel::figuresChanged, this, &FieldExporter::prepareFigures);
    // After a reset all the figures count as new, so the whole list of ids is prepared.
    connect(&model, &LayoutModel::modelReset, this,
            [this] { prepareFigures(document_.model().ids()); });
}

void FieldExporter::prepareFigures(const QList<FigureId>& ids) {
    const LayoutModel& model = document_.model();
    for (const FigureId id : ids) {
        const std::optional<LayoutFigure> figure = model.figure(id);
        // An id without a figure and a code the catalogue does not know both end as a null kind
        // and are skipped.
        const FigureKind* kind = figure ? FigureCatalogue::kindForCode(figure->code) : nullptr;
        if (kind != nullptr) {
            // The picture is prepared for this very turn and box size, which is why a changed
            // figure has to come through here again.
            ExportComposer::prepareFigure(cache_,
                                          masters_.picture(QString::fromLatin1(kind->pictureName)),
                                          figure->step, figure->box.width(), figure->box.height());
        }
    }
}

std::optional<ExportLayout> FieldExporter::sheetLayout() const {
    return sheetExport().layoutOf(document_.model(), masters_, document_.logo());
}

SheetExport FieldExporter::sheetExport() const {
    // Made anew for each use, so that it takes the geometry, unit and sight options as they stand
    // at that moment.
    return SheetExport(document_.geometry(), lengthUnit_, sightOptions_);
}

void FieldExporter::prepareLogo(const TPNGObject& logo) {
    ExportComposer::prepareLogo(cache_, logo);
}

CrewSheetContent FieldExporter::crewContent(const ExportLayout& layout) const {
    return sheetExport().crewContent(layout);
}

void FieldExporter::exportTo(const ExportLayout& layout, const ExportArtwork& artwork,
                             const AskFile& askFile) {
    const std::optional<SheetFileChoice> file =
        askFile(SheetFileName::suggest(layout.eventName, QStringLiteral("jpg")));
    // No choice and an empty path both mean that the user backed out: nothing is written and no
    // signal is sent.
    if (!file || file->path.isEmpty()) {
        return;
    }
    const bool done = whileBusy(kSaveFailed, [&] {
        sheetExport().writePicture(layout, artwork, file->format, file->path, &cache_);
    });
    // Sent only after the writing went through without an AppError, and after the busy cursor is
    // gone.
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
    // Has to be set before sheetExport() is called below, which reads the sight options. The
    // height stays in force for later exports, even if this one fails.
    sightOptions_.eyeHeightMetres = file->eyeHeightMetres;
    const bool done = whileBusy(kSaveFailed, [&] {
        sheetExport().writePdf(
            layout, artwork, file->path, file->paper,
            SheetPages::ofDialog(file->withCrewPages, file->withSightPages, file->withPlayersPage),
            &cache_);
    });
    if (done) {
        Q_EMIT saved(file->path);
    }
}

void FieldExporter::print(const ExportLayout& layout, const ExportArtwork& artwork,
                          const AskPrinter& askPrinter) {
    QPrinter printer(QPrinter::HighResolution);
    SheetPrinter::prepare(printer);
    // The print job gets a name even when the event has none.
    printer.setDocName(layout.eventName.isEmpty() ? kUntitledSheet : layout.eventName);
    // The pages are known before the sheet is composed: the set-up pages
    // depend on the bunkers' places and names, never on the paper.
    const int pageCount =
        1 + CrewSheetLayout(crewContent(layout), layout, planSizeOf(artwork)).pageCount();
    if (!askPrinter(printer, pageCount)) {
        return;
    }
    // The result is not needed, since printing leaves no file to announce with saved().
    whileBusy(kPrintFailed, [&] {
        const LayeredSheet sheet = ExportComposer::composeLayered(layout, artwork, {}, &cache_);
        // The flag set here is the one exportPdf() fills from withCrewPages; the set-up pages have
        // to be included because the page count given to the dialog contains them.
        SheetPrinter::print(
            sheetExport().document(layout, artwork, sheet, SheetPages::ofDialog(true)), printer);
    });
}
