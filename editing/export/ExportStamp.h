#pragma once

#include "field/pictures/TPNGObject.h"

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <vector>

// The canvas as raw rows, so that threads drawing different rows never touch
// the QImage object itself; or one band of them, firstRow at bits.
struct ExportCanvasRows {
    uchar* bits;
    qsizetype stride;
    int width;
    int firstRow = 0;

    uchar* row(int y) const { return bits + qsizetype(y - firstRow) * stride; }
};

// A text rendered once as coverage and stamped in black wherever it goes.
// The mask reaches margin pixels past the text cell on every side, where
// glyphs may overhang their advance.
struct ExportTextMask {
    QImage coverage; // Format_Alpha8
    int margin = 0;
};

// One thing to put on the canvas, in drawing order: a picture blended by its
// alpha, or a text mask drawn in black. (x, y) is the top-left of the
// picture or of the mask.
struct ExportStamp {
    const TPNGObject* picture = nullptr;
    const ExportTextMask* text = nullptr;
    int x = 0;
    int y = 0;

    int width() const { return picture ? picture->width() : text->coverage.width(); }
    int height() const { return picture ? picture->height() : text->coverage.height(); }
    bool covers(int row) const { return row >= y && row < y + height(); }

    void drawRow(const ExportCanvasRows& canvas, int row) const;
};

// Draws the rows firstRow .. endRow - 1 of the canvas: each row is whitened
// and finished while it is still in the cache, instead
// of passing over the whole 36 MB once per layer.
void drawExportBand(const ExportCanvasRows& canvas, const std::vector<ExportStamp>& stamps,
                    int firstRow, int endRow);
// The same over what the rows already hold.
void drawExportStamps(const ExportCanvasRows& canvas, const std::vector<ExportStamp>& stamps,
                      int firstRow, int endRow);
