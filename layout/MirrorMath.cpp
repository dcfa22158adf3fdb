/*
 * Works out, without keeping any state, where a figure's mirror copy lies and how it is turned, in
 * whole pixels and rotation steps.
 */
#include "layout/MirrorMath.h"

int MirrorMath::axis(QSize fieldSize, QMargins playingArea) {
    return playingArea.left() + (fieldSize.width() - playingArea.left() - playingArea.right()) / 2 +
           mirrorShift;
}

bool MirrorMath::isInLeftHalf(int left, int width, int axis) {
    return left + width < axis;
}

quint8 MirrorMath::mirroredStep(quint8 step, bool isElbow) {
    const int turn = isElbow ? 6 - step : 8 - step;
    // Adding 8 keeps the result in 0 .. 7: an elbow at step 7 gives -1, then 7.
    return static_cast<quint8>(((turn % 8) + 8) % 8);
}

quint8 MirrorMath::turnForCopy(quint8 step, bool isElbow) {
    const quint8 target = mirroredStep(step, isElbow);
    return target == 0 ? 8 : target;
}

int MirrorMath::mirroredLeft(int sourceLeft, int copyWidth, int axis) {
    return 2 * axis - sourceLeft - copyWidth - 1;
}
