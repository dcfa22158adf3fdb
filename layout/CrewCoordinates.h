#pragma once

#include "layout/FieldScale.h"
#include "layout/LengthUnit.h"

#include <QPointF>
#include <QRect>
#include <QString>

// Where a bunker stands as the crew that builds the field tapes it, the one
// way every part of the program gives it: from the bunker's centre to the
// centre line, naming the half of the field it lies in, and to the nearer
// sideline, naming that sideline, both as the plan shows the field (its
// left and right halves, its top and bottom sidelines), in the unit the
// editor shows and rounded as a tape is read (a tenth of a metre, half a
// foot).
//
// A box on whole pixels cannot put its centre exactly on a line of the
// placement grid; which side of the line it falls on depends on the box's
// size and turn, and a distance close to a rounding edge (10,288 m is
// 33,75 ft) would read differently for two bunkers on the same line. So
// before anything is rounded a centre within a pixel of a grid line is read
// as on it, moved once and no further: onto a line of the shown unit's grid
// if one is that near, else onto one of the other unit's. Every number is
// then within half the resolution and a pixel of the bunker's true place;
// bunkers snapped to one line read alike in the unit they were placed in,
// and in feet whatever unit they were placed in. A bunker placed on a foot
// line and shown in metres reads as a half-metre line instead where one
// lies within its pixel: a centre there is also where bunkers placed on
// that half-metre line and turned afterwards stand.
class CrewCoordinates {
public:
    enum class Half { left, right, onCentreLine };
    enum class Sideline { top, bottom };

    struct Position {
        double fromCentreLine = 0; // in the unit, a multiple of the resolution
        Half half = Half::onCentreLine;
        double fromSideline = 0;
        Sideline sideline = Sideline::top;

        friend bool operator==(const Position&, const Position&) = default;
    };

    // How close to a grid line a centre must be to be read as on it.
    static constexpr double onGridPixels = 1.0;

    CrewCoordinates(const FieldScale& scale, LengthUnit unit);

    // What lengths are rounded to: a tenth of a metre, half a foot.
    static double resolution(LengthUnit unit);
    double resolution() const { return resolution(unit_); }
    LengthUnit unit() const { return unit_; }

    // The field point (field coordinates) moved onto the placement grid
    // line it lies within onGridPixels of, each way on its own, as the
    // positions read it.
    QPointF onGrid(QPointF fieldPoint) const;
    // The position of a bunker whose centre is at this field point.
    Position of(QPointF fieldCentre) const;
    // The position of a bunker with this box (field coordinates).
    Position ofBox(const QRect& fieldBox) const;
    // Its centre's distance from this sideline, near or far, read the same
    // way (for the nearer one, what of gives).
    double fromSideline(QPointF fieldCentre, Sideline sideline) const;

    // "лев." or "прав."; nothing on the line.
    static QString halfName(Half half);
    // "верх." or "ниж.".
    static QString sidelineName(Sideline sideline);
    // The two numbers with their names, for a table: "12,5 лев.", "0,0",
    // "8,0 верх.".
    QString centreLineText(const Position& position) const;
    QString sidelineText(const Position& position) const;
    // For the status line: "12,5 м лев. · 8,0 м от верхней".
    QString readout(const Position& position) const;
    // The same where the status bar is short of room: "12,5 лев. · 8,0
    // верх. м".
    QString readoutShort(const Position& position) const;

private:
    double ontoGrid(double metres, double pixelsPerMetre) const;
    // A length in metres in the unit, rounded to the resolution.
    double rounded(double metres) const;
    QString number(double value) const;

    FieldScale scale_;
    LengthUnit unit_;
};
