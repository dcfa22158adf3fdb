/*
 * Converts between pixels of the field picture and metres on the ground, and writes the results as
 * Russian text. The constructor fixes the centre, the sideline positions and one scale per axis;
 * the const methods only read them. Lengths stay in metres throughout and become feet only when
 * text is made, where inUnit converts before russianNumber rounds.
 */
#include "editing/FieldScale.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Russian numbers: a decimal comma and a true minus sign, never "−0,0".
QString russianNumber(double value, double resolution) {
    // The locale is fixed, so the text doesn't depend on the system's language.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Rounds to the nearest multiple of the step: 17.39 with a step of 0.5 is 34.78 steps, goes to
    // 35 and gives 17.5.
    const double rounded = std::round(value / resolution) * resolution;
    const int decimals = resolution >= 1.0 ? 0 : 1;
    // A small negative such as -0.04 rounds to negative zero, which equals 0.0 and is swapped for
    // a plain zero here; otherwise it could print with a sign.
    const QString text = russian.toString(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    return text.startsWith(QLatin1Char('-')) ? QStringLiteral("−") + text.mid(1) : text;
}

} // namespace

// The margins must leave a positive width and height, as later conversions divide by the scales. A
// picture 1000 pixels wide with margins of 50 and 40 has 910 to play on, its centre at x = 505 and
// about 19.9 pixels to the metre.
FieldScale::FieldScale(QSize fieldSize, QMargins playingArea) {
    const double width = fieldSize.width() - playingArea.left() - playingArea.right();
    const double height = fieldSize.height() - playingArea.top() - playingArea.bottom();
    centre_ = QPointF(playingArea.left() + width / 2, playingArea.top() + height / 2);
    top_ = playingArea.top();
    bottom_ = playingArea.top() + height;
    // Each axis has its own scale, because the playing area's proportions needn't match the real
    // field's.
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
    // The smaller gap belongs to the nearer sideline: with edges at 40 and 600, y = 100 gives 60
    // pixels. At y = 30 it would be -10, which the clamp below turns into 0.
    const double toSide = std::min(fieldPoint.y() - top_, bottom_ - fieldPoint.y());
    return {std::abs(fieldPoint.x() - centre_.x()) / pixelsPerMetreX_,
            std::max(0.0, toSide) / pixelsPerMetreY_};
}

QString FieldScale::readout(QPointF metres, LengthUnit unit) {
    const QString symbol = QStringLiteral(" ") + unitSymbol(unit);
    return QStringLiteral("X ") + russianNumber(inUnit(metres.x(), unit), 0.1) + symbol +
           QStringLiteral("   Y ") + russianNumber(inUnit(metres.y(), unit), 0.1) + symbol;
}

QString FieldScale::crewReadout(const CrewDistances& distances, LengthUnit unit) {
    return QStringLiteral("От центр. линии ") + formatLength(distances.fromCentreLine, unit) +
           QStringLiteral(" · от боковой ") + formatLength(distances.fromSideline, unit);
}

QString FieldScale::crewReadoutShort(const CrewDistances& distances, LengthUnit unit) {
    return QStringLiteral("ц. л. ") + formatLength(distances.fromCentreLine, unit) +
           QStringLiteral(" · бок. ") + formatLength(distances.fromSideline, unit);
}

double FieldScale::distanceMetres(QPointF from, QPointF to) const {
    // Each axis is converted to metres before the two are combined, since a diagonal in pixels has
    // no single scale.
    return std::hypot((to.x() - from.x()) / pixelsPerMetreX_,
                      (to.y() - from.y()) / pixelsPerMetreY_);
}

double FieldScale::angleToLengthDegrees(QPointF from, QPointF to) const {
    // Dropping the signs folds all directions into 0 to 90 degrees, so swapping the two ends gives
    // the same angle.
    const double along = std::abs(to.x() - from.x()) / pixelsPerMetreX_;
    const double across = std::abs(to.y() - from.y()) / pixelsPerMetreY_;
    // Two equal points have no direction; they read as 0.
    if (along == 0 && across == 0) {
        return 0;
    }
    return std::atan2(across, along) * 180.0 / M_PI;
}

QString FieldScale::measureText(QPointF from, QPointF to, LengthUnit unit) const {
    return formatLength(distanceMetres(from, to), unit) + QStringLiteral(" · ") +
           QString::number(std::lround(angleToLengthDegrees(from, to))) + QChar(0x00B0);
}

double FieldScale::inUnit(double metres, LengthUnit unit) {
    return unit == LengthUnit::feet ? metres / metresPerFoot : metres;
}

QString FieldScale::unitSymbol(LengthUnit unit) {
    return unit == LengthUnit::feet ? QStringLiteral("фт") : QStringLiteral("м");
}

QString FieldScale::formatNumber(double metres, LengthUnit unit, double resolution) {
    // Converting first makes the step count in the target unit: 5.3 m is 17.39 ft and gives 17,5
    // at half a foot, whereas rounding the metres first would give 18,0.
    return russianNumber(inUnit(metres, unit), resolution);
}

QString FieldScale::formatLength(double metres, LengthUnit unit, double resolution) {
    // The no-break space keeps the number and its unit together when the text wraps.
    return formatNumber(metres, unit, resolution) + QChar(0x00A0) + unitSymbol(unit);
}
