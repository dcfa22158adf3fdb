#pragma once

#include "layout/sight/VisibilitySweep.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace qv::sight {

class AngularBound;

// Asks of the sweep's envelope how much of a straight edge the eye sees:
// the part of it no farther than the nearest wall in each direction.
class EnvelopeProbe {
public:
    EnvelopeProbe(QPointF eye, const std::vector<EnvelopePiece>& pieces, const AngularBound& bound);

    // The share of the edge from p to q that is visible, 0 .. 1. wallKey:
    // the key the edge had among the walls, if it was one; where it is
    // itself the nearest wall it is seen. An edge seen exactly edge on
    // shows no width and counts as hidden.
    double visibleFraction(QPointF p, QPointF q, std::optional<int> wallKey) const;

private:
    double visibleOver(QPointF a, QPointF step, double lo, double hi,
                       std::optional<int> wallKey) const;

    QPointF eye_;
    const std::vector<EnvelopePiece>& pieces_;
    const AngularBound& bound_;
};

} // namespace qv::sight
