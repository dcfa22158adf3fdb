#pragma once

#include <QPointF>

#include <vector>

namespace qv::sight {

class AngularBound;

// A straight piece of something that stops sight: a bunker's outline edge
// (key from 0) or a side of the playing area (negative key).
struct SightWall {
    QPointF a;
    QPointF b;
    int key = 0;
};

// Over the pseudo-angles start .. end around the eye, the nearest thing a
// line of sight meets lies on this wall's line.
struct EnvelopePiece {
    int key = 0;
    double start = 0;
    double end = 0;
    QPointF wallPoint;  // a point of the wall's line
    QPointF wallStep;   // the wall's direction along its line
    double nearest = 0; // how near and how far the wall lies from the eye
    double farthest = 0;

    // How far along the line of sight in direction (as geometry::direction
    // gives it) the wall lies from eye, in units of direction's length.
    double reach(QPointF eye, QPointF direction) const;
    QPointF pointAt(QPointF eye, double pseudoAngle) const;
};

// The rotational sweep: around the eye, in order of direction, the nearest
// wall in every direction. Walls may cross, touch and overlap; the eye must
// lie strictly inside the playing area and on none of the walls, and the
// area's four sides must be among them. Walls are ordered by the
// pseudo-angles of their ends; those the angular bound shows to be hidden
// take no part, and between two neighbouring ends the nearest wall is found
// among those that span the whole gap, following where walls cross. The
// pieces cover [0, 4] in order, neighbouring pieces of one wall merged.
//
// Walls are best added nearest first: each tightens the bound, which then
// lets whole bunkers farther off be left out unseen (AngularBound::hidesBox).
class VisibilitySweep {
public:
    VisibilitySweep(QPointF eye, AngularBound& bound);
    ~VisibilitySweep();

    // covers: whether the wall may tighten the bound; a wall that faces
    // away from the eye lies behind one that faces it and need not.
    void add(const SightWall& wall, bool covers = true);
    std::vector<EnvelopePiece> envelope();

    // A wall as the sweep keeps it.
    struct SweepWall;

private:
    QPointF eye_;
    AngularBound& bound_;
    std::vector<SweepWall> walls_;
};

} // namespace qv::sight
