#pragma once

#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportLayout.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/SheetFileChoice.h"
#include "editing/export/SightPageOptions.h"
#include "layout/FigureId.h"
#include "layout/LengthUnit.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class LayoutDocument;
class MasterPictures;
class QPrinter;
class SheetDocument;
class SheetExport;

// The export commands: ask where the printable picture of a layout goes (a
// JPEG or PNG file, a PDF document, a printer), then compose it and put it
// there; cancelling costs nothing. The PDF document and the print carry the
// crew's set-up pages after the sheet. Keeps the export's pictures made
// ahead of time, following the layout: each figure is drawn at its export
// size in the background as soon as it is placed or turned, and so is the
// logo. Reads the layout's model alone, never the field that shows it.
class FieldExporter : public QObject {
    Q_OBJECT
public:
    // Each answers nothing, or false, when the user cancels. The file
    // dialogs are given the name to offer; the printer dialog the number of
    // pages there are to choose from.
    using AskFile = std::function<std::optional<SheetFileChoice>(const QString& suggestedName)>;
    using AskPdfFile = std::function<std::optional<SheetPdfChoice>(const QString& suggestedName)>;
    using AskPrinter = std::function<bool(QPrinter& printer, int pageCount)>;

    FieldExporter(const LayoutDocument& document, const MasterPictures& masters,
                  QObject* parent = nullptr);

    ExportRenderCache& cache() { return cache_; }

    // The unit of the distances on the set-up pages; metres until set.
    void setLengthUnit(LengthUnit unit) { lengthUnit_ = unit; }
    LengthUnit lengthUnit() const { return lengthUnit_; }
    // The running speed of the "Обзор" pages' breakout; 6 m/s until set.
    void setBreakoutSpeed(double metresPerSecond) {
        sightOptions_.speedMetresPerSecond = metresPerSecond;
    }

    // Has the logo drawn at its export size in the background.
    void prepareLogo(const TPNGObject& logo);

    // What the sheet shows of the layout now, with the document's logo; none
    // when there are no figures.
    std::optional<ExportLayout> sheetLayout() const;
    // The texts of the set-up pages for the layout, in the present unit.
    CrewSheetContent crewContent(const ExportLayout& layout) const;

    // Asks for the file, then composes the layout and writes it in the
    // chosen format. A failure is shown with its reason and writes nothing.
    void exportTo(const ExportLayout& layout, const ExportArtwork& artwork, const AskFile& askFile);
    // The same as a PDF document on the chosen paper, titled with the
    // event's name, with the set-up pages unless they were left out.
    void exportPdf(const ExportLayout& layout, const ExportArtwork& artwork,
                   const AskPdfFile& askFile);
    // Asks for the printer, then composes the layout and prints the pages
    // chosen.
    void print(const ExportLayout& layout, const ExportArtwork& artwork,
               const AskPrinter& askPrinter);

Q_SIGNALS:
    // A file was written in full at path.
    void saved(const QString& path);

private:
    void prepareFigures(const QList<FigureId>& ids);
    // What is written, on the document's field in the present unit.
    SheetExport sheetExport() const;

    const LayoutDocument& document_;
    const MasterPictures& masters_;
    ExportRenderCache cache_;
    LengthUnit lengthUnit_ = LengthUnit::metres;
    SightPageOptions sightOptions_;
};
