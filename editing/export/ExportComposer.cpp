/*
 * Composes the export picture from a layout and its artwork, as one image, as a JPEG or as two
 * layers. All three go through composeStamps, which has the pictures rendered and then hands the
 * finished list of stamps to a drawing function. For the image and the JPEG, composeWith turns
 * that list into a function that draws a range of rows, and the caller decides where the rows go.
 * The prepare functions put a figure or a logo into the render cache ahead of a composition, under
 * a key that includes its size in export pixels.
 */
#include "editing/export/ExportComposer.h"

#include "base/AppError.h"
#include "editing/export/BandPipeline.h"
#include "editing/export/ExportPlan.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/ExportRenderer.h"
#include "editing/export/ExportStamp.h"
#include "editing/export/HugePageBuffer.h"
#include "editing/export/JpegEncoder.h"
#include "field/pictures/RowParallel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

QImage allocateCanvas(QSize size) {
    // Rows are padded to a multiple of 4 bytes: 1001 pixels take 3003 bytes, and (3003 + 3) with
    // the low two bits cleared is 3004. Nothing here fills the rows; the callers draw or copy into
    // them.
    const qsizetype stride = (qsizetype(size.width()) * 3 + 3) & ~qsizetype(3);
    HugePageBuffer buffer(std::size_t(stride) * std::size_t(size.height()));
    // The image frees the buffer when its last copy goes.
    QImage image(
        buffer.data(), size.width(), size.height(), stride, QImage::Format_RGB888,
        [](void* data) { std::free(data); }, buffer.data());
    if (image.isNull()) {
        throw AppError(QStringLiteral("Not enough memory for the picture"));
    }
    // The buffer gives up the memory only once the image is known to be valid. From here the
    // image's cleanup function is the one that frees it, and without this call the memory would
    // have two owners.
    buffer.release();
    return image;
}

} // namespace

// Turns a length on the field into export pixels: 4 gives 10, while the halves go to the even
// neighbour, so 1 gives 2.5 and then 2, and 3 gives 7.5 and then 8.
int ExportComposer::scaleToPlan(int fieldValue) {
    // Every int times 2.5 is exact in a double; only the halves need the
    // even-neighbour rule of nearbyint under the default rounding mode.
    return int(std::nearbyint(double(fieldValue) * double(exportScale)));
}

void ExportComposer::composeStamps(const ExportLayout& layout, const ExportArtwork& artwork,
                                   const Progress& progress, ExportRenderCache* cache,
                                   const DrawStamps& draw) {
    ExportPlan plan(layout, artwork);
    ExportRenderList& renders = plan.renders();
    // The extra step stands for the drawing. With 12 renders the total is 13, and 13 of 13 is
    // reported only after draw has returned.
    const int total = int(renders.renders.size()) + 1;
    makeExportRenders(renders, cache, [&](int done) {
        if (progress) {
            progress(done, total);
        }
    });
    // Taken only after the renders are made. The list lives in this call, so draw must finish with
    // it before returning and keep no reference to it.
    const std::vector<ExportStamp> stamps = plan.stamps();
    draw(stamps, plan.overlayBegin());
    if (progress) {
        progress(total, total);
    }
}

void ExportComposer::composeWith(const ExportLayout& layout, const ExportArtwork& artwork,
                                 const Progress& progress, ExportRenderCache* cache,
                                 const DrawAll& drawAll) {
    // The split between the overlay and the rest is ignored here, as everything is drawn in one
    // pass.
    composeStamps(layout, artwork, progress, cache,
                  [&](const std::vector<ExportStamp>& stamps, std::size_t) {
                      // Every band draws everything clipped to its own rows, so the
                      // bands may be drawn at once and in any order and still give
                      // the pixels of a single pass.
                      drawAll([&](uchar* rows, qsizetype stride, int firstRow, int endRow) {
                          // rows points at row firstRow and not at the canvas's top, so the memory
                          // need hold no more than the band. That is why firstRow is passed twice:
                          // once for where the memory begins, once for where drawing begins.
                          drawExportBand({rows, stride, canvasSize.width(), firstRow}, stamps,
                                         firstRow, endRow);
                      });
                  });
}

LayeredSheet ExportComposer::composeLayered(const ExportLayout& layout,
                                            const ExportArtwork& artwork, const Progress& progress,
                                            ExportRenderCache* cache) {
    LayeredSheet sheet;
    composeStamps(layout, artwork, progress, cache,
                  [&](const std::vector<ExportStamp>& stamps, std::size_t overlayBegin) {
                      // Stamps before overlayBegin belong to the bare sheet, the others only to
                      // the full one: of 40 stamps with overlayBegin 35, 35 go under and 5 over.
                      // The index must not exceed the number of stamps.
                      const auto split = stamps.begin() + std::ptrdiff_t(overlayBegin);
                      const std::vector<ExportStamp> under(stamps.begin(), split);
                      const std::vector<ExportStamp> over(split, stamps.end());
                      sheet.bare = allocateCanvas(canvasSize);
                      const auto drawInto = [](QImage& canvas,
                                               const std::vector<ExportStamp>& drawn, bool fresh) {
                          // Fetched once before the bands start, because bits() may detach a
                          // shared image and must not be called from several threads.
                          uchar* const bits = canvas.bits();
                          const qsizetype stride = canvas.bytesPerLine();
                          runRowsInParallel(
                              canvas.height(), canvas.width(), 0, [&](int firstRow, int endRow) {
                                  const ExportCanvasRows rows{bits + firstRow * stride, stride,
                                                              canvas.width(), firstRow};
                                  // A new canvas has nothing on its rows yet, whereas the copied
                                  // one already holds the bare sheet, which has to stay beneath
                                  // the stamps added to it.
                                  if (fresh) {
                                      drawExportBand(rows, drawn, firstRow, endRow);
                                  } else {
                                      drawExportStamps(rows, drawn, firstRow, endRow);
                                  }
                              });
                      };
                      drawInto(sheet.bare, under, true);
                      if (over.empty()) {
                          // Without an overlay both layers are the same picture, and QImage shares
                          // the pixels, so no second canvas is allocated.
                          sheet.full = sheet.bare;
                          return;
                      }
                      // Blending the overlay after the rest gives each pixel the value
                      // one pass over every stamp gives it.
                      sheet.full = allocateCanvas(canvasSize);
                      // One copy of the whole block works because both canvases come from
                      // allocateCanvas with the same size and so have the same row stride. The
                      // bare sheet must be fully drawn by now.
                      std::memcpy(sheet.full.bits(), sheet.bare.constBits(),
                                  std::size_t(sheet.bare.sizeInBytes()));
                      drawInto(sheet.full, over, false);
                  });
    return sheet;
}

QImage ExportComposer::compose(const ExportLayout& layout, const ExportArtwork& artwork,
                               const Progress& progress, ExportRenderCache* cache) {
    QImage canvas;
    composeWith(layout, artwork, progress, cache, [&](const DrawBand& drawRows) {
        // Allocated inside the callback, which runs after the renders are made, so the large
        // canvas takes up no memory while they are being prepared.
        canvas = allocateCanvas(canvasSize);
        uchar* const bits = canvas.bits();
        const qsizetype stride = canvas.bytesPerLine();
        runRowsInParallel(canvas.height(), canvas.width(), 0, [&](int firstRow, int endRow) {
            // Moves the pointer to the band's first row, as the band function expects. The bands
            // share one canvas but never a row.
            drawRows(bits + firstRow * stride, stride, firstRow, endRow);
        });
    });
    return canvas;
}

QByteArray ExportComposer::composeJpeg(const ExportLayout& layout, const ExportArtwork& artwork,
                                       const Progress& progress, ExportRenderCache* cache) {
    // The density every QImage starts with, which compose's canvas carries.
    const QImage densityOfACanvas(1, 1, QImage::Format_RGB888);
    JpegEncoder encoder(canvasSize, densityOfACanvas.dotsPerMeterX(),
                        densityOfACanvas.dotsPerMeterY());
    composeWith(layout, artwork, progress, cache, [&](const DrawBand& drawRows) {
        // No full canvas is allocated here: rows are drawn in bands and passed to the encoder.
        // Their stride has no padding, so 1001 pixels take 3003 bytes here against 3004 in
        // allocateCanvas.
        BandPipeline::run(canvasSize.height(), qsizetype(canvasSize.width()) * 3, pipelineBandRows,
                          drawRows, [&](const uchar* rows, qsizetype stride, int count) {
                              encoder.addRows(rows, stride, count);
                          });
    });
    // Must come after run has returned, when the encoder has been given the rows.
    return encoder.finish();
}

ExportRenderKey ExportComposer::figureKey(const TPNGObject& picture, int step, int boxWidth,
                                          int boxHeight) {
    // The box is given in field units and the key holds export pixels, so two boxes that round to
    // the same pixels get the same size in their keys.
    return ExportRenderer::keyFor(picture, step, scaleToPlan(boxWidth), scaleToPlan(boxHeight));
}

void ExportComposer::prepareFigure(ExportRenderCache& cache, const TPNGObject& picture, int step,
                                   int boxWidth, int boxHeight) {
    // Goes through figureKey, so a caller that asks for the key with the same arguments gets the
    // one the render is stored under.
    cache.prepare(figureKey(picture, step, boxWidth, boxHeight), picture);
}

void ExportComposer::prepareLogo(ExportRenderCache& cache, const TPNGObject& logo) {
    const QSize fitted = fittedLogoSize(logo);
    // The logo's size is already in export pixels and so does not pass through scaleToPlan;
    // notTurned stands where a figure has its step.
    cache.prepare(
        ExportRenderer::keyFor(logo, ExportRenderer::notTurned, fitted.width(), fitted.height()),
        logo);
}

// Fits the logo into a square of logoSize with its proportions kept: if logoSize were 200, a 400 x
// 100 logo would become 200 x 50.
QSize ExportComposer::fittedLogoSize(const TPNGObject& logo) {
    const int longer = std::max(logo.width(), logo.height());
    // An empty picture gets the full square. This must come before the division by the longer
    // side, which may be 0 here.
    if (logo.width() <= 0 || logo.height() <= 0) {
        return {logoSize, logoSize};
    }
    const auto fit = [longer](int side) {
        // A very thin logo keeps at least one pixel: 1000 x 1 at a logoSize of 200 gives 0.2,
        // which rounds to 0 and is raised to 1.
        return std::max(1, int(std::nearbyint(double(logoSize) * side / longer)));
    };
    return {fit(logo.width()), fit(logo.height())};
}
