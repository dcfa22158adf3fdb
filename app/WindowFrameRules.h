#pragma once

#include "widgets/WidgetColours.h"
#include <QPoint>
#include <QRect>
#include <QSize>

#include <QtGui/qrgb.h>

// The borderless main window's frame rules, free of any window: which zone
// lies under the pointer, and how a double click on the caption bar fills the
// work area and restores the window again.

// Initial resizeEnabled; when false, the double-click toggle does nothing.
inline constexpr bool allowResize = true;
// When true, the window gets the system's drop shadow.
inline constexpr bool useDropShadow = false;
// The painted outline, in the caption bar's colour.
inline constexpr QRgb frameColor = captionGrey;
inline constexpr int frameOutlineWidth = 2;
inline constexpr QSize formMinimumSize{590, 520};

// The window's bounds and switches that the fill/restore toggle works on.
struct FrameGeometryState {
    QRect bounds;
    // savedLeft, savedTop, savedWidth, savedHeight: the bounds before the last fill.
    QRect saved{0, 0, 0, 0};
    bool moveEnabled = true;
    bool resizeEnabled = allowResize;
};

class WindowFrameRules {
public:
    // Hit-test zones, with the codes the platform's frame logic knows them by.
    enum HitTestCode : int {
        HTCLIENT = 1,
        HTCAPTION = 2,
        HTLEFT = 10,
        HTRIGHT = 11,
        HTTOP = 12,
        HTTOPLEFT = 13,
        HTTOPRIGHT = 14,
        HTBOTTOM = 15,
        HTBOTTOMLEFT = 16,
        HTBOTTOMRIGHT = 17,
    };

    // A coordinate this close to a bound (less than 6 pixels) is on it.
    static constexpr int edgeReach = 6;
    // Points closer than this to the top count as caption.
    static constexpr int captionReach = 48;

    // The zone under a pointer in screen coordinates for a window with the
    // given bounds; corners win over edges. Without resizing everything is
    // client area.
    static HitTestCode NCHitTest(QPoint pointer, const QRect& bounds, bool resizeEnabled);

    // The window counts as filled when it lies exactly on the work area.
    static bool countsAsMaximized(const QRect& bounds, const QRect& workArea);

    // The double-click toggle: fills the work area, saving the bounds, or
    // restores the saved bounds. Each step respects the minimum size. The
    // window is placed at the work area's own origin, which is not (0, 0)
    // when a taskbar sits at the top or left or the primary screen is not
    // the leftmost one. A restore with nothing ever saved puts the minimum
    // size there too, so the caption bar stays reachable.
    static FrameGeometryState maximizeAndRestoreSizesForm(const FrameGeometryState& current,
                                                          const QRect& workArea, bool resizeAllowed,
                                                          QSize minimumSize);

    // Top-left corner that centres a window of the given outer size in an area.
    static QPoint centredTopLeft(QSize outerSize, const QRect& area);
};
