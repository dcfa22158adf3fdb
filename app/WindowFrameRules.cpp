/*
 * Pure calculations on rectangles for a window that draws its own frame. NCHitTest() turns a
 * pointer position into a frame zone, maximizeAndRestoreSizesForm() computes the state after a
 * fill or a restore, and centredTopLeft() centres a size in an area. Nothing here moves a window:
 * the caller passes the state in and applies what comes back.
 */
#include "app/WindowFrameRules.h"

#include <cstdlib>

namespace {

// Strictly less, on both sides of the bound: with a reach of 6 and a bound at 100, the coordinates
// 95 to 105 are near it.
bool near(int coordinate, int bound) {
    return std::abs(coordinate - bound) < WindowFrameRules::edgeReach;
}

// The platform raises every size change to the window's minimum size.
QRect withWidth(QRect bounds, int width, QSize minimumSize) {
    // setWidth() keeps the left edge and moves the right one, so the position set before survives.
    bounds.setWidth(qMax(width, minimumSize.width()));
    return bounds;
}

QRect withHeight(QRect bounds, int height, QSize minimumSize) {
    bounds.setHeight(qMax(height, minimumSize.height()));
    return bounds;
}

bool nothingSaved(const QRect& saved) {
    return saved.width() == 0 && saved.height() == 0;
}

} // namespace

WindowFrameRules::HitTestCode WindowFrameRules::NCHitTest(QPoint pointer, const QRect& bounds,
                                                          bool resizeEnabled) {
    if (!resizeEnabled)
        return HTCLIENT;

    const int left = bounds.x();
    const int top = bounds.y();
    // One past the last pixel, unlike QRect::right(), which is left + width - 1.
    const int right = left + bounds.width();
    const int bottom = top + bounds.height();
    const int x = pointer.x();
    const int y = pointer.y();

    // Corners are tested first, since a point near a corner is near two edges as well and would
    // otherwise be taken for one of them.
    if (near(x, right) && near(y, bottom))
        return HTBOTTOMRIGHT;
    if (near(x, left) && near(y, bottom))
        return HTBOTTOMLEFT;
    if (near(x, right) && near(y, top))
        return HTTOPRIGHT;
    if (near(x, left) && near(y, top))
        return HTTOPLEFT;
    if (near(x, left))
        return HTLEFT;
    if (near(y, top))
        return HTTOP;
    if (near(x, right))
        return HTRIGHT;
    if (near(y, bottom))
        return HTBOTTOM;
    if (y - top < captionReach)
        return HTCAPTION;
    return HTCLIENT;
}

bool WindowFrameRules::countsAsMaximized(const QRect& bounds, const QRect& workArea) {
    return bounds.topLeft() == workArea.topLeft() && bounds.size() == workArea.size();
}

FrameGeometryState WindowFrameRules::maximizeAndRestoreSizesForm(const FrameGeometryState& current,
                                                                 const QRect& workArea,
                                                                 bool resizeAllowed,
                                                                 QSize minimumSize) {
    if (!resizeAllowed)
        return current;

    FrameGeometryState next = current;
    if (countsAsMaximized(current.bounds, workArea)) {
        // The position has to be chosen apart from the size: an empty saved rectangle would give
        // (0, 0), which may lie outside this work area.
        const QPoint origin =
            nothingSaved(current.saved) ? workArea.topLeft() : current.saved.topLeft();
        QRect bounds = current.bounds;
        bounds.moveTop(origin.y());
        bounds.moveLeft(origin.x());
        bounds = withWidth(bounds, current.saved.width(), minimumSize);
        bounds = withHeight(bounds, current.saved.height(), minimumSize);
        next.bounds = bounds;
        next.moveEnabled = true;
        next.resizeEnabled = true;
    } else {
        next.saved = current.bounds;
        next.bounds = QRect(workArea.topLeft(), workArea.size().expandedTo(minimumSize));
        next.moveEnabled = false;
        next.resizeEnabled = false;
    }
    return next;
}

// A window 400 wide in an area 1920 wide starting at 0 gets x = (1920 - 400) / 2 = 760. One wider
// than the area gets a position before its start.
QPoint WindowFrameRules::centredTopLeft(QSize outerSize, const QRect& area) {
    return QPoint(area.x() + (area.width() - outerSize.width()) / 2,
                  area.y() + (area.height() - outerSize.height()) / 2);
}
