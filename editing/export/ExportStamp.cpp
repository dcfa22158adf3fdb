/*
 * Composes canvas rows from a list of stamps, one row at a time. Both entry points share
 * drawRows(), which picks the stamps touching the band and lays them down in list order, so a
 * later stamp covers an earlier one; they differ only in whether the row is whitened first.
 */
#include "editing/export/ExportStamp.h"

#include "editing/export/ExportRowKernels.h"

#include <cstring>

void ExportStamp::drawRow(const ExportCanvasRows& canvas, int row) const {
    // Clips to the canvas sideways only; the caller must have checked covers(row). With x = -5, a
    // width of 20 and a canvas of 100, first is 0, end is 15 and from is 5: 15 pixels are drawn,
    // starting at the stamp's column 5.
    const int first = std::max(x, 0);
    const int end = std::min(x + width(), canvas.width);
    if (first >= end) {
        return;
    }
    uchar* out = canvas.row(row) + 3 * first;
    const int from = first - x;
    if (picture) {
        const quint8* alpha = picture->alphaScanline(row - y);
        ExportRowKernels::blendPictureRow(out, picture->scanline(row - y) + 3 * from,
                                          alpha ? alpha + from : nullptr, end - first);
    } else {
        ExportRowKernels::darkenRow(out, text->coverage.constScanLine(row - y) + from, end - first);
    }
}

namespace {

void drawRows(const ExportCanvasRows& canvas, const std::vector<ExportStamp>& stamps, int firstRow,
              int endRow, bool whiten) {
    std::vector<const ExportStamp*> inBand;
    for (const ExportStamp& stamp : stamps) {
        if (stamp.y < endRow && stamp.y + stamp.height() > firstRow) {
            inBand.push_back(&stamp);
        }
    }
    for (int row = firstRow; row < endRow; ++row) {
        if (whiten) {
            std::memset(canvas.row(row), 0xFF, std::size_t(canvas.width) * 3);
        }
        for (const ExportStamp* stamp : inBand) {
            if (stamp->covers(row)) {
                stamp->drawRow(canvas, row);
            }
        }
    }
}

} // namespace

void drawExportBand(const ExportCanvasRows& canvas, const std::vector<ExportStamp>& stamps,
                    int firstRow, int endRow) {
    drawRows(canvas, stamps, firstRow, endRow, true);
}

void drawExportStamps(const ExportCanvasRows& canvas, const std::vector<ExportStamp>& stamps,
                      int firstRow, int endRow) {
    drawRows(canvas, stamps, firstRow, endRow, false);
}
