#pragma once

#include <QMargins>
#include <QSize>
#include <QtGlobal>

// The arithmetic of mirroring the left half of the playing area onto the
// right half, in field coordinates.
class MirrorMath {
public:
    static constexpr quint8 mirrorShift = 1;

    // The vertical line the copies are reflected about: boxes from x to
    // x + w (right edge excluded) reflect onto 2 * axis - x - w - 1 ..
    // 2 * axis - x - 1, the reflection about the playing area's middle.
    static int axis(QSize fieldSize, QMargins playingArea);

    // A box lies wholly in the left half when its right edge is left of the axis.
    static bool isInLeftHalf(int left, int width, int axis);

    // The rotation step that shows the mirror image of a figure turned by
    // step. Every master picture but the elbow's is symmetric about its
    // vertical middle, so the mirror of a turn by s is a turn by -s; the
    // elbow is symmetric about its rising diagonal, whose mirror image is the
    // picture turned by a further -90 degrees.
    static quint8 mirroredStep(quint8 step, bool isElbow);

    // Steps to turn an unturned copy so that it ends at mirroredStep: 8 for a
    // target of 0 leaves it unturned.
    static quint8 turnForCopy(quint8 step, bool isElbow);

    // Left of the copy whose final box, copyWidth wide, is the exact
    // reflection of the source box at sourceLeft.
    static int mirroredLeft(int sourceLeft, int copyWidth, int axis);
};
