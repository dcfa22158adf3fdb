#pragma once

#include "editing/export/ExportLayout.h"
#include "editing/export/ExportRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstddef>
#include <functional>
#include <vector>

class ExportRenderCache;
struct ExportStamp;

// The sheet without what is drawn over its plan (the bunkers' names and the
// annotations), for pages that show those their own way, and the whole
// sheet. The two share their pixels when nothing is drawn over the plan.
struct LayeredSheet {
    QImage bare;
    QImage full;
};

// Composes the printable picture of a layout: the field plan with every
// figure turned and enlarged from its full-size picture, each figure's code,
// the event's name and date line, the legend, the maker's mark and the logo
// in both top corners. Needs a QGuiApplication for its fonts.
class ExportComposer {
public:
    static constexpr QSize canvasSize{4100, 2900};
    // Field pixels to pixels of the full-size plan; single precision on purpose.
    static constexpr float exportScale = 2.5f;
    static constexpr int logoSize = 435;

    // Reports done of total steps, always on the calling thread, so that a
    // window may repaint from it.
    using Progress = std::function<void(int done, int total)>;

    // Returns a 24-bit RGB canvas (QImage::Format_RGB888). Throws AppError
    // with the picture routines' reason when a picture cannot be turned or
    // scaled. With a cache, takes the figure pictures and the logo it holds
    // and leaves there the ones it had to make; the canvas is the same.
    static QImage compose(const ExportLayout& layout, const ExportArtwork& artwork,
                          const Progress& progress = {}, ExportRenderCache* cache = nullptr);

    // compose's canvas, and the same without what is drawn over the plan.
    static LayeredSheet composeLayered(const ExportLayout& layout, const ExportArtwork& artwork,
                                       const Progress& progress = {},
                                       ExportRenderCache* cache = nullptr);

    // The same picture encoded as the JPEG file the export saves (the bytes
    // JpegFileWriter::encode makes of compose's canvas), drawn band by band
    // while the encoder takes the bands already drawn. Never holds the
    // whole canvas. Throws AppError as compose does, or when the encoder
    // fails.
    static QByteArray composeJpeg(const ExportLayout& layout, const ExportArtwork& artwork,
                                  const Progress& progress = {},
                                  ExportRenderCache* cache = nullptr);

    // The picture the export draws for a figure with this full-size picture,
    // rotation step and box on the screen.
    static ExportRenderKey figureKey(const TPNGObject& picture, int step, int boxWidth,
                                     int boxHeight);
    // Has the cache make that picture in the background, for a figure just
    // placed or turned.
    static void prepareFigure(ExportRenderCache& cache, const TPNGObject& picture, int step,
                              int boxWidth, int boxHeight);
    // The same for the logo in the top corners.
    static void prepareLogo(ExportRenderCache& cache, const TPNGObject& logo);
    // The size the logo is drawn at: as large as fits logoSize x logoSize
    // with its proportions kept (each side at least one pixel).
    static QSize fittedLogoSize(const TPNGObject& logo);

    // R(value x exportScale): to the nearest integer, halves to the even one.
    static int scaleToPlan(int fieldValue);

private:
    // Rows of the canvas drawn into memory at rows, as BandPipeline::Draw.
    using DrawBand = std::function<void(uchar* rows, qsizetype stride, int firstRow, int endRow)>;
    // Gets every row of the canvas drawn with the DrawBand it is given.
    using DrawAll = std::function<void(const DrawBand& drawRows)>;
    // Draws the canvas of these stamps, those from overlayBegin on over the
    // plan.
    using DrawStamps =
        std::function<void(const std::vector<ExportStamp>& stamps, std::size_t overlayBegin)>;

    // Rows per band of composeJpeg: a band of 4100-pixel rows (394 KB)
    // stays in the cache from its drawing to its encoding.
    static constexpr int pipelineBandRows = 32;

    static void composeWith(const ExportLayout& layout, const ExportArtwork& artwork,
                            const Progress& progress, ExportRenderCache* cache,
                            const DrawAll& drawAll);
    static void composeStamps(const ExportLayout& layout, const ExportArtwork& artwork,
                              const Progress& progress, ExportRenderCache* cache,
                              const DrawStamps& draw);
};
