#pragma once

#include "editing/export/ExportLayout.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/SheetFileChoice.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class FigureRegistry;
class QPrinter;
class TFieldFigure;

// The export commands: ask where the printable picture of a layout goes (a
// JPEG or PNG file, a PDF document, a printer), then compose it and put it
// there; cancelling costs nothing. Keeps the export's pictures made ahead of time,
// following the registry: each figure is drawn at its export size in the
// background as soon as it is placed or turned, and so is the logo.
class FieldExporter : public QObject {
    Q_OBJECT
public:
    // Each answers nothing, or false, when the user cancels.
    using AskFile = std::function<std::optional<SheetFileChoice>()>;
    using AskPdfFile = std::function<std::optional<SheetPdfChoice>()>;
    using AskPrinter = std::function<bool(QPrinter& printer)>;

    explicit FieldExporter(FigureRegistry& registry, QObject* parent = nullptr);

    ExportRenderCache& cache() { return cache_; }

    // Has the logo drawn at its export size in the background.
    void prepareLogo(const TPNGObject& logo);

    // Asks for the file, then composes the layout and writes it in the
    // chosen format. A failure is shown with its reason and writes nothing.
    void exportTo(const ExportLayout& layout, const ExportArtwork& artwork, const AskFile& askFile);
    // The same as a PDF document on the chosen paper, titled with the
    // event's name.
    void exportPdf(const ExportLayout& layout, const ExportArtwork& artwork,
                   const AskPdfFile& askFile);
    // Asks for the printer, then composes the layout and prints it.
    void print(const ExportLayout& layout, const ExportArtwork& artwork,
               const AskPrinter& askPrinter);

private:
    void prepareFigure(TFieldFigure* figure);

    ExportRenderCache cache_;
};
