#include "editing/FieldScale.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Russian numbers: a decimal comma and a true minus sign, never "−0,0".
QString russianNumber(double value, double resolution) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const double rounded = std::round(value / resolution) * resolution;
    const int decimals = resolution >= 1.0 ? 0 : 1;
    const QString text = russian.toString(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    return text.startsWith(QLatin1Char('-')) ? QStringLiteral("−") + text.mid(1) : text;
}

} // namespace

FieldScale::FieldScale(QSize fieldSize, QMargins playingArea) {
    const double width = fieldSize.width() - playingArea.left() - playingArea.right();
    const double height = fieldSize.height() - playingArea.top() - playingArea.bottom();
    centre_ = QPointF(playingArea.left() + width / 2, playingArea.top() + height / 2);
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

FieldScale::CrewDistances FieldScale::crewDistances(QPointF fieldPoint) const {
    const double toSide = std::min(fieldPoint.y() - top_, bottom_ - fieldPoint.y());
    return {std::abs(fieldPoint.x() - centre_.x()) / pixelsPerMetreX_,
            std::max(0.0, toSide) / pixelsPerMetreY_};
}

QString FieldScale::readout(QPointF metres) {
    return QStringLiteral("X ") + russianNumber(metres.x(), 0.1) + QStringLiteral(" м   Y ") +
           russianNumber(metres.y(), 0.1) + QStringLiteral(" м");
}

double FieldScale::inUnit(double metres, LengthUnit unit) {
    return unit == LengthUnit::feet ? metres / metresPerFoot : metres;
}

QString FieldScale::unitSymbol(LengthUnit unit) {
    return unit == LengthUnit::feet ? QStringLiteral("фт") : QStringLiteral("м");
}

QString FieldScale::formatNumber(double metres, LengthUnit unit, double resolution) {
    return russianNumber(inUnit(metres, unit), resolution);
}

QString FieldScale::formatLength(double metres, LengthUnit unit, double resolution) {
    return formatNumber(metres, unit, resolution) + QChar(0x00A0) + unitSymbol(unit);
}
