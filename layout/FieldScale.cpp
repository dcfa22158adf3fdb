/*
 * Converts between field pixels and metres from the field's centre, and turns lengths into the
 * texts and rulers the user reads. The constructor derives the centre, the edges and one scale per
 * axis from the picture size and margins, and the pixel conversions rely on these values. Lengths
 * are worked out in metres and put into feet only for showing.
 */
#include "layout/FieldScale.h"

#include "base/RussianNumber.h"

#include <cmath>

FieldScale::FieldScale(QSize fieldSize, QMargins playingArea)
    : fieldSize_(fieldSize), playingArea_(playingArea) {
    // On the built-in plan 1300 - 53 - 18 = 1229 pixels over 45.72 m give about 26.88 pixels a
    // metre along the field, and 982 pixels over 36.576 m about 26.85 across it. The margins must
    // leave both sides above zero, because the methods below divide by these scales.
    const double width = fieldSize.width() - playingArea.left() - playingArea.right();
    const double height = fieldSize.height() - playingArea.top() - playingArea.bottom();
    centre_ = QPointF(playingArea.left() + width / 2, playingArea.top() + height / 2);
    left_ = playingArea.left();
    right_ = playingArea.left() + width;
    top_ = playingArea.top();
    bottom_ = playingArea.top() + height;
    pixelsPerMetreX_ = width / lengthMetres;
    pixelsPerMetreY_ = height / widthMetres;
}

QPointF FieldScale::metresFromCentre(QPointF fieldPoint) const {
    return {(fieldPoint.x() - centre_.x()) / pixelsPerMetreX_,
            (fieldPoint.y() - centre_.y()) / pixelsPerMetreY_};
}

QPointF FieldScale::fieldPointFromMetres(QPointF metres) const {
    return {centre_.x() + metres.x() * pixelsPerMetreX_,
            centre_.y() + metres.y() * pixelsPerMetreY_};
}

RulerScale FieldScale::rulerAlong(LengthUnit unit) const {
    const double perUnit = pixelsPerMetreX_ * (unit == LengthUnit::feet ? metresPerFoot : 1.0);
    return {centre_.x(), perUnit, left_, right_, unitSymbol(unit)};
}

RulerScale FieldScale::rulerAcross(LengthUnit unit) const {
    const double perUnit = pixelsPerMetreY_ * (unit == LengthUnit::feet ? metresPerFoot : 1.0);
    return {centre_.y(), perUnit, top_, bottom_, unitSymbol(unit)};
}

QString FieldScale::readout(QPointF metres, LengthUnit unit) {
    const QString symbol = QStringLiteral(" ") + unitSymbol(unit);
    return QStringLiteral("X ") + RussianNumber::rounded(inUnit(metres.x(), unit), 0.1) + symbol +
           QStringLiteral("   Y ") + RussianNumber::rounded(inUnit(metres.y(), unit), 0.1) + symbol;
}

double FieldScale::distanceMetres(QPointF from, QPointF to) const {
    // Each axis is divided by its own scale first: the two differ slightly, so no single factor
    // would convert a pixel distance.
    return std::hypot((to.x() - from.x()) / pixelsPerMetreX_,
                      (to.y() - from.y()) / pixelsPerMetreY_);
}

double FieldScale::angleToLengthDegrees(QPointF from, QPointF to) const {
    // Dropping the signs folds all directions into 0 to 90 degrees, so swapping from and to gives
    // the same angle.
    const double along = std::abs(to.x() - from.x()) / pixelsPerMetreX_;
    const double across = std::abs(to.y() - from.y()) / pixelsPerMetreY_;
    if (along == 0 && across == 0) {
        return 0;
    }
    return std::atan2(across, along) * 180.0 / M_PI;
}

double FieldScale::tapeResolution(LengthUnit unit) {
    return unit == LengthUnit::feet ? 0.5 : 0.1;
}

QString FieldScale::measureText(QPointF from, QPointF to, LengthUnit unit) const {
    return formatLength(distanceMetres(from, to), unit, tapeResolution(unit)) +
           QStringLiteral(" · ") + QString::number(std::lround(angleToLengthDegrees(from, to))) +
           QChar(0x00B0);
}

double FieldScale::inUnit(double metres, LengthUnit unit) {
    return unit == LengthUnit::feet ? metres / metresPerFoot : metres;
}

QString FieldScale::unitSymbol(LengthUnit unit) {
    return unit == LengthUnit::feet ? QStringLiteral("фт") : QStringLiteral("м");
}

QString FieldScale::formatNumber(double metres, LengthUnit unit, double resolution) {
    // The conversion comes before the rounding because the resolution is in the shown unit: 5.2 m
    // is 17.06 ft, which rounds to 17 at half a foot.
    return RussianNumber::rounded(inUnit(metres, unit), resolution);
}

QString FieldScale::formatLength(double metres, LengthUnit unit, double resolution) {
    return formatNumber(metres, unit, resolution) + QChar(0x00A0) + unitSymbol(unit);
}
