#pragma once

#include "app/WindowFrameRules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class QPainter;
class QWidget;

// Gives a frameless top-level window its frame back: the painted 2-pixel
// outline, resizing from the strips of the window's own surface that its
// children leave uncovered, moving by the caption bar, and filling the work
// area and restoring by a double click on the caption bar. Owned by (a child
// of) the window; create it before the window is first shown, since making a
// shown window frameless hides it.
//
// The outline is painted on each paint of the window's own surface, after its
// background and before its paintEvent. A window whose paintEvent paints over
// its outermost pixels calls paint() at the end of its paintEvent instead.
class BorderlessFrame : public QObject {
    Q_OBJECT
public:
    using SystemMove = std::function<bool()>;
    using SystemResize = std::function<bool(Qt::Edges)>;
    using WorkArea = std::function<QRect()>;

    explicit BorderlessFrame(QWidget* window);

    // Presses on these move the window once the pointer moves with the
    // button held: the caption bar, its labels and the version label
    // (topPnl, topPnlAppNameLbl, topPnlAppDescLbl, topRightPnl, versionLbl).
    void addMoveWidget(QWidget* widget);
    // Double clicks on these fill or restore the window (topPnl, the two
    // labels, topRightPnl).
    void addDoubleClickWidget(QWidget* widget);

    static void paint(QPainter& painter, QSize windowSize);

    int savedTop() const { return state_.saved.top(); }
    int savedLeft() const { return state_.saved.left(); }
    int savedWidth() const { return state_.saved.width(); }
    int savedHeight() const { return state_.saved.height(); }
    bool moveEnabled() const { return state_.moveEnabled; }
    void setMoveEnabled(bool enabled) { state_.moveEnabled = enabled; }
    bool resizeEnabled() const { return state_.resizeEnabled; }
    void setResizeEnabled(bool enabled) { state_.resizeEnabled = enabled; }

    // The zone under a pointer given in screen coordinates.
    int NCHitTest(QPoint globalPointer) const;
    // Starts the system's interactive move, when moving is enabled.
    void enableMoveForm();
    // Fills the primary screen's work area, or restores the saved bounds.
    void maximizeAndRestoreSizesForm();

    // Tests replace the system's interactive move and resize and the work area.
    void setSystemActions(SystemMove move, SystemResize resize);
    void setWorkArea(WorkArea workArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowEvent(QEvent* event);
    bool captionPress(QWidget* watched, QEvent* event);
    bool captionDrag(QEvent* event);
    bool captionDoubleClick(QWidget* watched, QEvent* event);
    void paintOutline();
    bool pressOnOwnSurface(QEvent* event);
    void showResizeCursor(QEvent* event);
    QWidget* widgetUnder(QWidget* watched, QEvent* event) const;
    Qt::Edges edgesAt(QPoint globalPointer) const;
    QRect currentWorkArea() const;

    QWidget* window_;
    QList<QPointer<QWidget>> moveWidgets_;
    QList<QPointer<QWidget>> doubleClickWidgets_;
    FrameGeometryState state_;
    // Where a press on the caption bar was, until it becomes a move.
    std::optional<QPoint> pressedAt_;
    SystemMove systemMove_;
    SystemResize systemResize_;
    WorkArea workArea_;
};
