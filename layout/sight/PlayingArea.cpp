/*
 * Converts between field pixels and metres with a separate scale for each axis, fixed once at
 * construction from a checked rectangle and checked field lengths.
 */
#include "layout/sight/PlayingArea.h"

#include <cmath>

namespace qv::sight {

namespace {

bool usable(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

double positiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0 ? value : fallback;
}

} // namespace

PlayingArea::PlayingArea(const QRectF& rect, double lengthMetres, double widthMetres)
    : rect_(usable(rect) ? rect : QRectF(0, 0, 1, 1)) {
    // A rectangle 914.4 pixels wide over 45.72 m gives 20 pixels a metre. A length that is zero,
    // negative or not finite is replaced by the regulation one.
    pixelsPerMetreX_ = rect_.width() / positiveOr(lengthMetres, FieldDimensions::lengthMetres);
    pixelsPerMetreY_ = rect_.height() / positiveOr(widthMetres, FieldDimensions::widthMetres);
    metresPerPixelX_ = 1 / pixelsPerMetreX_;
    metresPerPixelY_ = 1 / pixelsPerMetreY_;
}

double PlayingArea::distanceMetres(QPointF from, QPointF to) const {
    // Each axis is scaled before the root is taken: 3 m along and 4 m across are 5 m apart.
    const QPointF step = metres(to - from);
    return std::hypot(step.x(), step.y());
}

QPointF PlayingArea::leftStart() const {
    return {rect_.left(), rect_.center().y()};
}

QPointF PlayingArea::rightStart() const {
    return {rect_.right(), rect_.center().y()};
}

} // namespace qv::sight
