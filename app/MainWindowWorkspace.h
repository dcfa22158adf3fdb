#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class BorderlessFrame;
class QWidget;
class TFieldView;

// The main window's workspace from one run to the next: its place and size,
// whether it filled the screen, the field's zoom (or the whole field), and
// where the "Состав поля" window stood. What was never stored leaves the
// window as the program always starts it; a place no screen shows any more
// is not used.
class MainWindowWorkspace {
public:
    // Before the window is first shown. Whether it is to fill the screen.
    static bool restoreBounds(QWidget& window);
    static void restoreZoom(TFieldView& view);
    // As the window closes.
    static void save(const QWidget& window, const BorderlessFrame& frame, const TFieldView& view);

    // Where the "Состав поля" window of this size opens: where the user
    // last put it, else beside the main window.
    static QPoint inventoryPlace(const QRect& mainBounds, QSize size);
    static void saveInventoryPlace(const QRect& bounds);

    // Beside the main window within the screen: to its right where there is
    // room, else to its left, else over its right edge.
    static QPoint besideWindow(const QRect& mainBounds, QSize size, const QRect& screen);

private:
    // Whether enough of the caption bar (or a window's top) lies on a
    // screen to take it with the pointer.
    static bool reachable(const QRect& bounds);
};
