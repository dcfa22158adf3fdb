#pragma once

#include "base/RulerScale.h"
#include "layout/LengthUnit.h"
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
    // The grid the plan shows, from the centre line and the middle line
    // outwards: every 3 m, or every 10 ft when lengths are in feet; the
    // grass is mown in 3 m stripes either way.
    static constexpr double planGridMetres = 3.0;
    static constexpr double planGridFeet = 10.0;
    // The grid's step in the unit, and in metres.
    static constexpr double planGridStep(LengthUnit unit) {
        return unit == LengthUnit::feet ? planGridFeet : planGridMetres;
    }
    static constexpr double planGridStepMetres(LengthUnit unit) {
        return unit == LengthUnit::feet ? planGridFeet * metresPerFoot : planGridMetres;
    }

    FieldScale(QSize fieldSize, QMargins playingArea);

    QSize fieldSize() const { return fieldSize_; }
    QMargins playingArea() const { return playingArea_; }

    QPointF metresFromCentre(QPointF fieldPoint) const;
    // The field point at this many metres from the centre.
    QPointF fieldPointFromMetres(QPointF metres) const;
    double pixelsPerMetreX() const { return pixelsPerMetreX_; }
    double pixelsPerMetreY() const { return pixelsPerMetreY_; }
    // From the centre to either sideline, in metres.
    static constexpr double halfWidthMetres = widthMetres / 2;

    // The rulers of the plan in the unit, in field pixels: along its length
    // from the centre line, across it from the middle line, marked over the
    // playing area.
    RulerScale rulerAlong(LengthUnit unit) const;
    RulerScale rulerAcross(LengthUnit unit) const;

    // The distance between two field points in metres, and the acute angle
    // its line makes with the field's length, in degrees (0 along the
    // sidelines, 90 along the centre line).
    double distanceMetres(QPointF from, QPointF to) const;
    double angleToLengthDegrees(QPointF from, QPointF to) const;

    // What the status bar shows, e.g. "X −3,4 м   Y 12,0 м".
    static QString readout(QPointF metres, LengthUnit unit = LengthUnit::metres);
    // What lengths are read to, as a tape is read: a tenth of a metre, half
    // a foot.
    static double tapeResolution(LengthUnit unit);
    // A measuring line's label, read to the tape's resolution, e.g.
    // "12,3 м · 35°".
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
    QSize fieldSize_;
    QMargins playingArea_;
    QPointF centre_;
    double left_;
    double right_;
    double top_;
    double bottom_;
    double pixelsPerMetreX_;
    double pixelsPerMetreY_;
};
