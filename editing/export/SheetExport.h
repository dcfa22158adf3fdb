#pragma once

#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportLayout.h"
#include "editing/export/SheetFileChoice.h"
#include "editing/export/SheetPageKinds.h"
#include "editing/export/SightPageOptions.h"
#include "layout/FieldGeometry.h"
#include "layout/LengthUnit.h"

#include <QImage>
#include <QString>

#include <optional>

class ExportSight;
class PlayersSheetPainter;

class ExportRenderCache;
class LayoutModel;
class MasterPictures;
class SheetDocument;
class TPNGObject;

// What the export commands write of a layout, the same whether a window
// asks or the command line does: the sheet as a JPEG or PNG picture, or the
// printed document as a PDF file, on the field's geometry with the lengths
// in the unit given, the "Обзор" pages seen as sight asks. Needs no window.
class SheetExport {
public:
    SheetExport(const FieldGeometry& geometry, LengthUnit unit, SightPageOptions sight = {});

    // What the sheet shows of the model's layout with this logo, its rulers
    // in the unit; none when the layout has no figures: there is no sheet to
    // make. Borrows the model's pictures as ExportLayoutBuilder does.
    std::optional<ExportLayout> layoutOf(const LayoutModel& model, const MasterPictures& masters,
                                         const TPNGObject& logo) const;
    // The texts of the set-up pages.
    CrewSheetContent crewContent(const ExportLayout& layout) const;
    // The printed document of a composed sheet with the pages asked for.
    SheetDocument document(const ExportLayout& layout, const ExportArtwork& artwork,
                           const LayeredSheet& sheet, SheetPages pages) const;

    // Composes the sheet and writes it at path in the format. With a cache,
    // takes the pictures it holds (the result is the same). Throws AppError
    // with a short Russian reason; path is left as it was then.
    void writePicture(const ExportLayout& layout, const ExportArtwork& artwork,
                      SheetFileFormat format, const QString& path,
                      ExportRenderCache* cache = nullptr) const;
    // The same for the printed document as a PDF file on the paper, titled
    // with the event's name.
    void writePdf(const ExportLayout& layout, const ExportArtwork& artwork, const QString& path,
                  SheetPaper paper, SheetPages pages, ExportRenderCache* cache = nullptr) const;

private:
    // The players' page's breakout table from both starts, in blocks.
    void addBreakout(PlayersSheetPainter& players, const CrewSheetContent& content,
                     const ExportSight& seen) const;

    FieldGeometry geometry_;
    LengthUnit unit_;
    SightPageOptions sight_;
};
