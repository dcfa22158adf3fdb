/*
 * Finds the rectangle of the pixels a figure visibly shows. local measures the picture of a code
 * and step once and caches the answer; of lays it on a placed figure's box, and gives the whole
 * box when nothing opaque falls inside it or the code is unknown.
 */
#include "layout/ShownFigureExtents.h"

#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigurePictures.h"

#include <algorithm>
#include <optional>

namespace {

// The opaque pixels' rectangle of the picture inside the box; empty when
// none is opaque.
QRect opaquePart(const TPNGObject& picture, QSize box) {
    const int width = std::min(picture.width(), box.width());
    const int height = std::min(picture.height(), box.height());
    if (!picture.hasAlpha()) {
        return QRect(0, 0, width, height);
    }
    // The bounds start inside out, so the first opaque pixel sets all four; a right still at -1
    // means there was none.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const quint8* alpha = picture.alphaScanline(y);
        for (int x = 0; x < width; ++x) {
            if (alpha[x] >= ShownFigureExtents::opaqueAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

ShownFigureExtents::ShownFigureExtents() = default;

ShownFigureExtents::~ShownFigureExtents() = default;

QRect ShownFigureExtents::local(const QString& code, quint8 step) {
    const QPair<QString, int> key(code, step);
    if (const auto known = extents_.constFind(key); known != extents_.cend()) {
        return *known;
    }
    QRect extent;
    if (const FigureKind* kind = FigureCatalogue::kindForCode(code)) {
        std::optional<TPNGObject> picture = ShownFigurePictures::prebuilt(*kind, step);
        if (!picture) {
            // The masters are made only when a turn without a prebuilt picture is first asked for.
            if (!masters_) {
                masters_ = std::make_unique<MasterPictures>();
            }
            picture = ShownFigurePictures::made(*kind, step, *masters_);
        }
        extent = opaquePart(
            *picture, QSize(figureBoxSide(kind->size, step), figureBoxSide(kind->size, step)));
    }
    // An unknown code's empty extent is stored too, so the catalogue is asked once for each code
    // and step.
    extents_.insert(key, extent);
    return extent;
}

QRect ShownFigureExtents::of(const LayoutFigure& figure) {
    const QRect part = local(figure.code, figure.step % figureStepsPerTurn);
    if (part.isEmpty()) {
        return figure.box;
    }
    // A box of another size than its turn's (a hand-written file) shows the
    // picture from its corner all the same, clipped to the box.
    const QRect shown = part.intersected(QRect(QPoint(0, 0), figure.box.size()));
    // A part at (5, 5) in a box at (100, 50) ends up at (105, 55) on the field.
    return shown.isEmpty() ? figure.box : shown.translated(figure.box.topLeft());
}
