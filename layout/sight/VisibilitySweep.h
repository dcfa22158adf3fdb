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
// lie strictly inside the playing area, whose four sides are among the
// walls, and on none of the walls. Walls are ordered by the pseudo-angles
// of their ends; those the angular bound shows to be hidden take no part,
// and between two neighbouring ends the nearest wall is found among those
// that span the whole gap, following where walls cross. The pieces cover
// [0, 4] in order, neighbouring pieces of one wall merged.
class VisibilitySweep {
public:
    // Fills bound with the walls as a side effect, for later questions of
    // what is hidden.
    static std::vector<EnvelopePiece> envelope(QPointF eye, const std::vector<SightWall>& walls,
                                               AngularBound& bound);
};

} // namespace qv::sight
