/*
 * Carries out the save, PDF and print commands, and readies pictures ahead of them. Signals from
 * the registry feed the render cache, and the three commands pass that same cache to
 * ExportComposer. Each command first asks for its target through a callback and stops there on a
 * refusal. The composing and writing then run inside whileBusy, which turns an AppError into a
 * message, so callers get no result telling them whether it worked.
 */
#include "editing/FieldExporter.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/FigureRegistry.h"
#include "editing/SheetPrinter.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/JpegFileWriter.h"
#include "editing/export/PngFileWriter.h"
#include "editing/export/SheetPdfWriter.h"
#include "field/TFieldFigure.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPrinter>

#include <functional>

namespace {

// The composition and the encoding take a noticeable moment: show that the
// program is working rather than a frozen window.
class BusyCursor {
public:
    // The override goes onto Qt's cursor stack, so every construction must be matched by the one
    // restore in the destructor.
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is barred because two objects would restore one override twice.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

const QString kSaveFailed = QStringLiteral("Не удалось сохранить изображение: ");
const QString kPrintFailed = QStringLiteral("Не удалось напечатать схему: ");
const QString kUntitledSheet = QStringLiteral("Схема поля");

// Runs work under the busy cursor; a failure is shown after failedPrefix.
void whileBusy(const QString& failedPrefix, const std::function<void()>& work) {
    try {
        // Declared inside the try block so that unwinding restores the cursor before the handler
        // shows its message. Exceptions other than AppError pass on to the caller, also with the
        // cursor restored.
        const BusyCursor busy;
        work();
    } catch (const AppError& e) {
        ErrorDisplay::show(failedPrefix + e.text());
    }
}

} // namespace

// Placing and turning lead to the same slot, since either one changes the picture the export will
// need. With this as the receiver, Qt drops the connections when the exporter is destroyed.
FieldExporter::FieldExporter(FigureRegistry& registry, QObject* parent) : QObject(parent) {
    connect(&registry, &FigureRegistry::figureAdded, this, &FieldExporter::prepareFigure);
    connect(&registry, &FigureRegistry::figureTurned, this, &FieldExporter::prepareFigure);
}

// Passes picture, turn and size but no position, so a figure that merely moves needs no new
// preparation.
void FieldExporter::prepareFigure(TFieldFigure* figure) {
    ExportComposer::prepareFigure(cache_, figure->sourcePicture, figure->rotationStep(),
                                  figure->figureWidth(), figure->figureHeight());
}

void FieldExporter::prepareLogo(const TPNGObject& logo) {
    ExportComposer::prepareLogo(cache_, logo);
}

void FieldExporter::exportTo(const ExportLayout& layout, const ExportArtwork& artwork,
                             const AskFile& askFile) {
    const std::optional<SheetFileChoice> file = askFile();
    // An empty path counts as a cancel too, and either way nothing has been composed yet.
    if (!file || file->path.isEmpty()) {
        return;
    }
    whileBusy(kSaveFailed, [&] {
        // PNG is the one format tested for; any other choice is written as JPEG.
        if (file->format == SheetFileFormat::Png) {
            PngFileWriter::write(ExportComposer::compose(layout, artwork, {}, &cache_), file->path);
        } else {
            // Encoded while it is drawn, on both cores.
            JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, &cache_),
                                         file->path);
        }
    });
}

void FieldExporter::exportPdf(const ExportLayout& layout, const ExportArtwork& artwork,
                              const AskPdfFile& askFile) {
    const std::optional<SheetPdfChoice> file = askFile();
    if (!file || file->path.isEmpty()) {
        return;
    }
    whileBusy(kSaveFailed, [&] {
        // Composed afresh from the layout like the other outputs, with figures and logo drawn by
        // way of the shared cache.
        SheetPdfWriter::write(ExportComposer::compose(layout, artwork, {}, &cache_), file->path,
                              file->paper, layout.eventName);
    });
}

void FieldExporter::print(const ExportLayout& layout, const ExportArtwork& artwork,
                          const AskPrinter& askPrinter) {
    QPrinter printer(QPrinter::HighResolution);
    SheetPrinter::prepare(printer);
    // The job needs a readable name even when the event has none, so the untitled text stands in
    // for an empty one.
    printer.setDocName(layout.eventName.isEmpty() ? kUntitledSheet : layout.eventName);
    // The callback receives the prepared printer by reference, and the same object goes on to the
    // print step, so the settings it makes there carry over.
    if (!askPrinter(printer)) {
        return;
    }
    whileBusy(kPrintFailed, [&] {
        SheetPrinter::print(ExportComposer::compose(layout, artwork, {}, &cache_), printer);
    });
}
