#pragma once

#include "editing/LengthUnit.h"
#include "layout/sight/FieldDimensions.h"

#include <QMargins>
#include <QPointF>
#include <QSize>
#include <QString>

// The plan's scale: a regulation 150 x 120 ft field (45.72 x 36.576 m) fills
// the playing area of the field picture. Positions in metres are measured
// from the field's centre: x along its length (negative to the left of the
// centre line), y across it (negative above the middle).
class FieldScale {
public:
    static constexpr double metresPerFoot = qv::sight::FieldDimensions::metresPerFoot;
    static constexpr double lengthFeet = qv::sight::FieldDimensions::lengthFeet;
    static constexpr double widthFeet = qv::sight::FieldDimensions::widthFeet;
    static constexpr double lengthMetres = qv::sight::FieldDimensions::lengthMetres;
    static constexpr double widthMetres = qv::sight::FieldDimensions::widthMetres;

    // What a set-up crew measures with a tape from a bunker's centre: the
    // distance to the centre line (across the field's length) and to the
    // nearer sideline (the long edges), both in metres and never negative.
    struct CrewDistances {
        double fromCentreLine = 0;
        double fromSideline = 0;
    };

    FieldScale(QSize fieldSize, QMargins playingArea);

    QPointF metresFromCentre(QPointF fieldPoint) const;
    // The field point at this many metres from the centre.
    QPointF fieldPointFromMetres(QPointF metres) const;
    CrewDistances crewDistances(QPointF fieldPoint) const;
    double pixelsPerMetreX() const { return pixelsPerMetreX_; }
    double pixelsPerMetreY() const { return pixelsPerMetreY_; }

    // The distance between two field points in metres, and the acute angle
    // its line makes with the field's length, in degrees (0 along the
    // sidelines, 90 along the centre line).
    double distanceMetres(QPointF from, QPointF to) const;
    double angleToLengthDegrees(QPointF from, QPointF to) const;

    // What the status bar shows, e.g. "X −3,4 м   Y 12,0 м".
    static QString readout(QPointF metres, LengthUnit unit = LengthUnit::metres);
    // What a crew measures for a bunker, e.g. "От центр. линии 5,2 м · от
    // боковой 3,1 м".
    static QString crewReadout(const CrewDistances& distances, LengthUnit unit);
    // The same where the status bar is short of room, e.g. "ц. л. 5,2 м ·
    // бок. 3,1 м".
    static QString crewReadoutShort(const CrewDistances& distances, LengthUnit unit);
    // A measuring line's label, e.g. "12,3 м · 35°".
    QString measureText(QPointF from, QPointF to, LengthUnit unit) const;
    // A length given in metres, in the unit, to the nearest resolution of
    // that unit (0.1 for a tenth), with its unit: "5,2 м", "17,5 фт".
    static QString formatLength(double metres, LengthUnit unit, double resolution = 0.1);
    // The number alone, as formatLength writes it.
    static QString formatNumber(double metres, LengthUnit unit, double resolution = 0.1);
    // "м" or "фт".
    static QString unitSymbol(LengthUnit unit);
    // A length in metres expressed in the unit.
    static double inUnit(double metres, LengthUnit unit);

private:
    QPointF centre_;
    double top_;
    double bottom_;
    double pixelsPerMetreX_;
    double pixelsPerMetreY_;
};
