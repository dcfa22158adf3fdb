#pragma once

#include "field/pictures/FigureTurn.h"
#include "field/pictures/TPNGObject.h"

#include <QtGlobal>

#include <compare>

// Names one picture the export draws: a source picture turned by step * 45
// degrees (step -1: not turned at all, the logo) and scaled to width x
// height. The source is named by the address of its pixel storage, which
// says what the pixels are only while something keeps that storage alive
// (implicitly shared storage is never written while shared, and is not
// reused while held).
struct ExportRenderKey {
    quintptr colourStorage = 0;
    quintptr alphaStorage = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int colorType = 0;
    int bitDepth = 0;
    int step = 0;
    int width = 0;
    int height = 0;

    auto operator<=>(const ExportRenderKey&) const = default;
};

// The making of the export's pictures, shared by the composition and the
// render cache so that both give the same bytes.
class ExportRenderer {
public:
    static constexpr int notTurned = -1;
    static constexpr int figureAngleStep = ::figureAngleStep;

    // An empty source has no storage to name; the key is then empty().
    static ExportRenderKey keyFor(const TPNGObject& source, int step, int width, int height);
    static bool isEmpty(const ExportRenderKey& key) { return key.colourStorage == 0; }

    // The source turned by step (a copy for step 0 and notTurned). Throws
    // AppError for a picture kind the routines refuse. threadCount as for
    // the picture routines.
    static TPNGObject turn(const TPNGObject& source, int step, int threadCount);
    // A turned picture scaled to the key's size.
    static TPNGObject scale(const TPNGObject& turned, const ExportRenderKey& key, int threadCount);
    // Both.
    static TPNGObject render(const TPNGObject& source, const ExportRenderKey& key, int threadCount);
    // Bytes the picture holds, colour and alpha.
    static qint64 bytesOf(const TPNGObject& picture);
};
