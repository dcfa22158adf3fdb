#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

namespace qv::sight {

// A coarse picture of how far the eye can see at most in each direction:
// the directions around the eye in narrow bins, each with a distance that
// nothing beyond can be seen. A wall that covers a bin whole is met by
// every line of sight in it, so nothing beyond its farthest point is seen
// there. Whatever lies wholly beyond the bound of every bin it reaches
// into is hidden and needs no exact work.
class AngularBound {
public:
    // Bins over the pseudo-angles [0, 4).
    static constexpr int binCount = 4096;

    AngularBound();

    // A wall seen over the pseudo-angles lo .. hi that lies nowhere farther
    // from the eye than farthest.
    void cover(double lo, double hi, double farthest);
    // Whether something seen over lo .. hi whose nearest point is this far
    // from the eye is hidden everywhere.
    bool hides(double lo, double hi, double nearest) const;
    // Whether all of what lies within box is hidden from the eye: the box
    // is seen between the directions of its corners, no nearer than its
    // nearest point.
    bool hidesBox(QPointF eye, const QRectF& box) const;

private:
    // Bins in blocks, so that a wide wall or a wide question costs a step a
    // block: a block's cap bounds all its bins, and its most is the
    // largest bound among them.
    static constexpr int binsPerBlock = 64;
    static constexpr int blockCount = binCount / binsPerBlock;

    std::vector<double> bound_;
    std::vector<double> blockCap_;
    std::vector<double> blockMost_;
};

} // namespace qv::sight
