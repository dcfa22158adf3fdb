#include "editing/export/ExportRenderer.h"

#include "field/pictures/PictureRoutines.h"

ExportRenderKey ExportRenderer::keyFor(const TPNGObject& source, int step, int width, int height) {
    if (source.isEmpty()) {
        return {};
    }
    // Const row access never detaches: these are the addresses of the
    // storage every copy of this picture shares.
    return {quintptr(source.scanline(0)),
            quintptr(source.alphaScanline(0)),
            source.width(),
            source.height(),
            int(source.colorType()),
            source.bitDepth(),
            step,
            width,
            height};
}

TPNGObject ExportRenderer::turn(const TPNGObject& source, int step, int threadCount) {
    TPNGObject work = source;
    // Turning by 0 degrees gives back every pixel unchanged; all that is left
    // of it is the refusal of picture kinds the routines cannot turn.
    if (step != notTurned && (step != 0 || !work.isTruecolour8())) {
        RotatePicture(work, (long double)step * figureAngleStep, threadCount);
    }
    return work;
}

TPNGObject ExportRenderer::scale(const TPNGObject& turned, const ExportRenderKey& key,
                                 int threadCount) {
    TPNGObject work = turned;
    ScalePicture(work, key.width, key.height, threadCount);
    return work;
}

TPNGObject ExportRenderer::render(const TPNGObject& source, const ExportRenderKey& key,
                                  int threadCount) {
    return scale(turn(source, key.step, threadCount), key, threadCount);
}

qint64 ExportRenderer::bytesOf(const TPNGObject& picture) {
    const qint64 pixels = qint64(picture.width()) * picture.height();
    return pixels * (picture.hasAlpha() ? 4 : 3);
}
