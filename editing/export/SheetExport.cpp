/*
 * Runs an export from layout to file. layoutOf builds the layout with its scale marks;
 * writePicture composes it flat and passes it to a picture writer, while writePdf composes it in
 * layers, has document assemble the pages and passes them to SheetPdfWriter. The pages after the
 * sheet share one numbering of the bunkers, one bare plan and, where they look from the starts,
 * one scene. The object keeps just the geometry, the unit and the sight options, and its methods
 * change none of them.
 */
#include "editing/export/SheetExport.h"

#include "editing/export/BreakoutTableBlock.h"
#include "editing/export/BreakoutTableBuilder.h"
#include "editing/export/CrewSheetBuilder.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/CrewSheetPainter.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportLayoutBuilder.h"
#include "editing/export/ExportSight.h"
#include "editing/export/JpegFileWriter.h"
#include "editing/export/PlayersSheetBuilder.h"
#include "editing/export/PngFileWriter.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetPdfWriter.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "layout/LayoutModel.h"

namespace {

QSize planSizeOf(const ExportArtwork& artwork) {
    return {artwork.fieldPlan.width(), artwork.fieldPlan.height()};
}

} // namespace

SheetExport::SheetExport(const FieldGeometry& geometry, LengthUnit unit, SightPageOptions sight)
    : geometry_(geometry), unit_(unit), sight_(sight) {}

std::optional<ExportLayout> SheetExport::layoutOf(const LayoutModel& model,
                                                  const MasterPictures& masters,
                                                  const TPNGObject& logo) const {
    if (model.isEmpty()) {
        return std::nullopt;
    }
    ExportLayout layout = ExportLayoutBuilder::build(model, masters, &logo);
    // The builder is given neither the geometry nor the unit, so the marks are filled in after it.
    layout.scaleMarks = SheetScaleMarksBuilder::build(geometry_.scale(), unit_);
    return layout;
}

CrewSheetContent SheetExport::crewContent(const ExportLayout& layout) const {
    return CrewSheetBuilder::build(layout, geometry_.scale(), unit_);
}

SheetDocument SheetExport::document(const ExportLayout& layout, const ExportArtwork& artwork,
                                    const LayeredSheet& sheet, SheetPages pages) const {
    const bool withSheetPage = pages.has(SheetPageKind::sheet);
    const bool withSetUpPages = pages.has(SheetPageKind::setup);
    const bool withSightPages = pages.has(SheetPageKind::sight);
    const bool withPlayersPage = pages.has(SheetPageKind::players);
    // The sheet alone needs no texts, plan or scene, so none is made. An empty choice of pages
    // also ends here, as a document of no pages, which SheetDocument::paint refuses.
    if (!withSetUpPages && !withSightPages && !withPlayersPage) {
        return SheetDocument(sheet.full, std::nullopt, withSheetPage);
    }
    // The pages after the sheet write the numbers, or the names and the
    // drawings, over the bare plan themselves; a document of several
    // carries the picture once. The "Обзор" pages number the bunkers as the
    // set-up pages do.
    CrewSheetContent content = crewContent(layout);
    // Cut from the bare layer, not the full one, or the sheet's own names would show under those
    // the pages write. Copies of a QImage share their pixels, so each painter can hold the plan
    // cheaply.
    const QImage plan = CrewSheetPainter::planPicture(sheet.bare, planSizeOf(artwork));
    // Both the "Обзор" pages and the players' breakout look from the starts:
    // one scene for the two.
    std::optional<ExportSight> seen;
    // The scene is built only when one of its two users is wanted; both branches below dereference
    // it under the same conditions.
    if (withSightPages || withPlayersPage) {
        seen.emplace(layout, geometry_.sightArea());
    }
    std::optional<SightPages> sight;
    if (withSightPages) {
        sight.emplace(layout, content, *seen, sight_, unit_, plan, planSizeOf(artwork));
    }
    std::optional<PlayersSheetPainter> players;
    if (withPlayersPage) {
        players.emplace(PlayersSheetBuilder::build(layout), planSizeOf(artwork), plan);
        // Added before the painter is moved into the document, whose page count includes the pages
        // these blocks take.
        addBreakout(*players, content, *seen);
    }
    std::optional<CrewSheetPainter> crew;
    if (withSetUpPages) {
        const CrewSheetLayout crewLayout(content, layout, planSizeOf(artwork));
        // The set-up pages come last here though they print before the others: content is moved
        // away, so the "Обзор" pages, the breakout and crewLayout must have read it already. The
        // printed order does not depend on the order of building.
        crew.emplace(std::move(content), crewLayout, plan);
    }
    return SheetDocument(sheet.full, std::move(crew), withSheetPage, std::move(sight),
                         std::move(players));
}

void SheetExport::addBreakout(PlayersSheetPainter& players, const CrewSheetContent& content,
                              const ExportSight& seen) const {
    // The breakout from both starts, numbered as the set-up pages number
    // the bunkers, follows the plan.
    const QSizeF room = PlayersSheetPainter::blockRoom();
    // The running speed comes from the sight options, and the starts are listed left first.
    const BreakoutTableContent table = BreakoutTableBuilder::build(
        content, seen, {StartSide::left, StartSide::right}, sight_.speedMetresPerSecond, unit_);
    // The blocks are made for the room of a page of blocks and added in the order the table gives
    // them.
    for (auto& block : BreakoutTableBlock::blocksOf(table, room.width(), room.height())) {
        players.addBlock(std::move(block));
    }
}

void SheetExport::writePicture(const ExportLayout& layout, const ExportArtwork& artwork,
                               SheetFileFormat format, const QString& path,
                               ExportRenderCache* cache) const {
    // Any format other than Png is written as JPEG.
    if (format == SheetFileFormat::Png) {
        PngFileWriter::write(ExportComposer::compose(layout, artwork, {}, cache), path);
    } else {
        // Encoded while it is drawn, on both cores.
        JpegFileWriter::writeEncoded(ExportComposer::composeJpeg(layout, artwork, {}, cache), path);
    }
}

void SheetExport::writePdf(const ExportLayout& layout, const ExportArtwork& artwork,
                           const QString& path, SheetPaper paper, SheetPages pages,
                           ExportRenderCache* cache) const {
    // The full layer becomes the sheet's page and the bare one supplies the plan for the others.
    // Composing comes before the file is opened, so a failure here leaves path untouched.
    const LayeredSheet sheet = ExportComposer::composeLayered(layout, artwork, {}, cache);
    SheetPdfWriter::write(document(layout, artwork, sheet, pages), path, paper, layout.eventName);
}
