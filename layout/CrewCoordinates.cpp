/*
 * Turns a bunker's centre into the two distances a crew tapes, and those into Russian text. A
 * field point becomes metres from the field's centre, ontoGrid moves each coordinate onto a grid
 * line close by, and only then is the length converted to the shown unit and rounded. A Position
 * holds finished numbers without their unit, so the object that formats it must have the same unit
 * as the one that made it.
 */
#include "layout/CrewCoordinates.h"

#include "base/RussianNumber.h"
#include "layout/GridSnap.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A non-breaking space, so that a number and its unit stay together where the text wraps.
const QString kUnitGap(QChar(0x00A0));

} // namespace

CrewCoordinates::CrewCoordinates(const FieldScale& scale, LengthUnit unit)
    : scale_(scale), unit_(unit) {}

double CrewCoordinates::resolution(LengthUnit unit) {
    return FieldScale::tapeResolution(unit);
}

// Takes and returns metres, but judges nearness in pixels, so each coordinate needs the scale of
// its own direction. At 20 pixels a metre, a centre 0.04 m off a line is 0.8 pixels away and moves
// onto it; one 0.06 m off is 1.2 pixels away and does not.
double CrewCoordinates::ontoGrid(double metres, double pixelsPerMetre) const {
    const auto lineWithinReach = [&](LengthUnit unit) -> std::optional<double> {
        const double step = GridSnap::stepMetres(unit);
        const double line = std::round(metres / step) * step;
        return std::abs(metres - line) * pixelsPerMetre <= onGridPixels ? std::optional(line)
                                                                        : std::nullopt;
    };
    // The shown unit's grid first: bunkers placed by it read exactly as
    // placed, turned or not. Then the other unit's, for a layout built in
    // metres and printed in feet or the other way round. Never further: a
    // line reached from a line would take a free bunker up to three pixels
    // off, past what a tape read to the resolution may be out by.
    const LengthUnit other = unit_ == LengthUnit::feet ? LengthUnit::metres : LengthUnit::feet;
    return lineWithinReach(unit_).value_or(lineWithinReach(other).value_or(metres));
}

QPointF CrewCoordinates::onGrid(QPointF fieldPoint) const {
    const QPointF metres = scale_.metresFromCentre(fieldPoint);
    return scale_.fieldPointFromMetres({ontoGrid(metres.x(), scale_.pixelsPerMetreX()),
                                        ontoGrid(metres.y(), scale_.pixelsPerMetreY())});
}

CrewCoordinates::Position CrewCoordinates::of(QPointF fieldCentre) const {
    const QPointF metres = scale_.metresFromCentre(fieldCentre);
    const double along = ontoGrid(metres.x(), scale_.pixelsPerMetreX());
    const double across = ontoGrid(metres.y(), scale_.pixelsPerMetreY());
    Position position;
    position.fromCentreLine = rounded(std::abs(along));
    // Judged after rounding, so that a distance shown as zero never names a half: 0.04 m left of
    // the line, shown in metres, is on the centre line.
    position.half = position.fromCentreLine == 0 ? Half::onCentreLine
                    : along < 0                  ? Half::left
                                                 : Half::right;
    // Level with the middle line both are as near; the top one is named.
    position.sideline = across <= 0 ? Sideline::top : Sideline::bottom;
    position.fromSideline = rounded(FieldScale::halfWidthMetres - std::abs(across));
    return position;
}

CrewCoordinates::Position CrewCoordinates::ofBox(const QRect& fieldBox) const {
    // The conversion to QRectF keeps half pixels: a box at 10 with width 5 has its centre at 12.5,
    // where QRect::center would give 12.
    return of(QRectF(fieldBox).center());
}

// A centre beyond the sideline gives a negative length, which reads as 0. With a resolution of
// half a foot, 33.7 ft is 67.4 steps, rounded to 67, which gives 33.5.
double CrewCoordinates::rounded(double metres) const {
    const double step = resolution();
    return std::round(FieldScale::inUnit(std::max(0.0, metres), unit_) / step) * step;
}

double CrewCoordinates::fromSideline(QPointF fieldCentre, Sideline sideline) const {
    const double across =
        ontoGrid(scale_.metresFromCentre(fieldCentre).y(), scale_.pixelsPerMetreY());
    // across is negative towards the top. At -5 m the top sideline is half the width less 5 m
    // away, and the bottom one half the width plus 5 m.
    return rounded(FieldScale::halfWidthMetres + (sideline == Sideline::top ? across : -across));
}

QString CrewCoordinates::halfName(Half half) {
    switch (half) {
    case Half::left:
        return QStringLiteral("лев.");
    case Half::right:
        return QStringLiteral("прав.");
    case Half::onCentreLine:
        break;
    }
    return {};
}

QString CrewCoordinates::sidelineName(Sideline sideline) {
    return sideline == Sideline::top ? QStringLiteral("верх.") : QStringLiteral("ниж.");
}

QString CrewCoordinates::number(double value) const {
    return RussianNumber::rounded(value, resolution());
}

QString CrewCoordinates::centreLineText(const Position& position) const {
    const QString half = halfName(position.half);
    // On the centre line the half has no name, so the zero stands alone without a trailing space.
    return half.isEmpty() ? number(0) : number(position.fromCentreLine) + QLatin1Char(' ') + half;
}

QString CrewCoordinates::sidelineText(const Position& position) const {
    return number(position.fromSideline) + QLatin1Char(' ') + sidelineName(position.sideline);
}

QString CrewCoordinates::readout(const Position& position) const {
    const QString unit = kUnitGap + FieldScale::unitSymbol(unit_);
    const QString line =
        position.half == Half::onCentreLine
            ? QStringLiteral("на центр. линии")
            : number(position.fromCentreLine) + unit + QLatin1Char(' ') + halfName(position.half);
    const QString side = position.sideline == Sideline::top ? QStringLiteral("от верхней")
                                                            : QStringLiteral("от нижней");
    return line + QStringLiteral(" · ") + number(position.fromSideline) + unit + QLatin1Char(' ') +
           side;
}

QString CrewCoordinates::readoutShort(const Position& position) const {
    const QString line =
        position.half == Half::onCentreLine ? QStringLiteral("ц. л.") : centreLineText(position);
    return line + QStringLiteral(" · ") + sidelineText(position) + kUnitGap +
           FieldScale::unitSymbol(unit_);
}
