/*
 * Works through one event filter, installed on the window and on the registered caption widgets.
 * The window's own events paint the outline, choose the resize cursor and start a resize. On the
 * caption, a press is remembered in pressedAt_, and then a long enough drag starts the system
 * move, or a double click switches the bounds. WindowFrameRules supplies the hit zones and the
 * next bounds, while state_ carries the enable flags and saved bounds from call to call.
 */
#include "app/BorderlessFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

using Rules = WindowFrameRules;

// Codes other than the eight border zones give an empty set, which callers take as no resize at
// this point.
Qt::Edges edgesOf(int hitTestCode) {
    switch (hitTestCode) {
    case Rules::HTLEFT:
        return Qt::LeftEdge;
    case Rules::HTRIGHT:
        return Qt::RightEdge;
    case Rules::HTTOP:
        return Qt::TopEdge;
    case Rules::HTBOTTOM:
        return Qt::BottomEdge;
    case Rules::HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case Rules::HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case Rules::HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case Rules::HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

// Opposite corners share a diagonal, so top left and bottom right get the same cursor. An empty
// set matches no case and gives no shape.
std::optional<Qt::CursorShape> resizeCursorFor(Qt::Edges edges) {
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        return Qt::SizeHorCursor;
    if (edges == Qt::TopEdge || edges == Qt::BottomEdge)
        return Qt::SizeVerCursor;
    return std::nullopt;
}

// The null test matters: a QPointer turns null when its widget is destroyed, so a null argument,
// such as childAt finding nothing, would otherwise match a dead entry.
bool isRegistered(const QList<QPointer<QWidget>>& widgets, const QWidget* widget) {
    return widget && std::any_of(widgets.cbegin(), widgets.cend(),
                                 [widget](const QPointer<QWidget>& w) { return w == widget; });
}

} // namespace

BorderlessFrame::BorderlessFrame(QWidget* frameWindow)
    : QObject(frameWindow), window_(frameWindow) {
    window_->setWindowFlag(Qt::FramelessWindowHint, true);
    window_->setWindowFlag(Qt::NoDropShadowWindowHint, !useDropShadow);
    window_->setMinimumSize(formMinimumSize);
    // The resize cursor follows the pointer over the uncovered strips.
    window_->setMouseTracking(true);
    window_->installEventFilter(this);

    // The native handle does not exist before the window is created, so it is looked up at each
    // call, and without one the result is false.
    systemMove_ = [this] {
        QWindow* handle = window_->windowHandle();
        return handle && handle->startSystemMove();
    };
    systemResize_ = [this](Qt::Edges edges) {
        QWindow* handle = window_->windowHandle();
        return handle && handle->startSystemResize(edges);
    };
    workArea_ = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    };
}

void BorderlessFrame::addMoveWidget(QWidget* widget) {
    moveWidgets_.append(widget);
    widget->installEventFilter(this);
}

// A widget may be in both lists. Installing the same filter again only moves it, so each event
// still arrives here once.
void BorderlessFrame::addDoubleClickWidget(QWidget* widget) {
    doubleClickWidgets_.append(widget);
    widget->installEventFilter(this);
}

// Draws four bars that overlap at the corners. With a thickness of 2, a 100 by 50 window gets
// horizontal bars at y 0 and 48 and vertical ones at x 0 and 98.
void BorderlessFrame::paint(QPainter& painter, QSize windowSize) {
    const QColor color(frameColor);
    const int width = windowSize.width();
    const int height = windowSize.height();
    const int thickness = frameOutlineWidth;
    painter.fillRect(0, 0, width, thickness, color);
    painter.fillRect(0, height - thickness, width, thickness, color);
    painter.fillRect(0, 0, thickness, height, color);
    painter.fillRect(width - thickness, 0, thickness, height, color);
}

int BorderlessFrame::NCHitTest(QPoint globalPointer) const {
    return Rules::NCHitTest(globalPointer, window_->frameGeometry(), state_.resizeEnabled);
}

void BorderlessFrame::enableMoveForm() {
    if (state_.moveEnabled)
        systemMove_();
}

// The system can move or resize the window without state_ hearing of it, so the bounds are read
// from the window before the rules work out the next state. That state is stored even when the
// bounds stay the same, since its other fields may differ.
void BorderlessFrame::maximizeAndRestoreSizesForm() {
    FrameGeometryState current = state_;
    // Frameless: the outer bounds are the window's own.
    current.bounds = window_->geometry();
    const FrameGeometryState next = Rules::maximizeAndRestoreSizesForm(
        current, currentWorkArea(), allowResize, window_->minimumSize());
    if (next.bounds != current.bounds)
        window_->setGeometry(next.bounds);
    state_ = next;
}

// Neither function may be empty: both are called without a check, and calling an empty
// std::function throws.
void BorderlessFrame::setSystemActions(SystemMove move, SystemResize resize) {
    systemMove_ = std::move(move);
    systemResize_ = std::move(resize);
}

void BorderlessFrame::setWorkArea(WorkArea area) {
    workArea_ = std::move(area);
}

// Returning true keeps the event from its widget. The window is tested first, so its events never
// reach the caption branches, and a watched object that is no widget casts to null and matches no
// list.
bool BorderlessFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_)
        return windowEvent(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress && isRegistered(moveWidgets_, widget))
        return captionPress(widget, event);
    if (event->type() == QEvent::MouseMove && pressedAt_ && isRegistered(moveWidgets_, widget))
        return captionDrag(event);
    // The release ends a possible drag but still goes on to the widget.
    if (event->type() == QEvent::MouseButtonRelease && isRegistered(moveWidgets_, widget))
        pressedAt_.reset();
    if (event->type() == QEvent::MouseButtonDblClick && isRegistered(doubleClickWidgets_, widget))
        return captionDoubleClick(widget, event);
    return false;
}

bool BorderlessFrame::windowEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        // This runs inside the delivery of the Paint event, the time when a QPainter may be opened
        // on a widget. Returning false lets the window's paintEvent follow.
        paintOutline();
        return false;
    case QEvent::Resize:
        // The outline moves with the edges; no old frame line may remain.
        window_->update();
        return false;
    case QEvent::MouseButtonPress:
        return pressOnOwnSurface(event);
    case QEvent::MouseMove:
        showResizeCursor(event);
        return false;
    case QEvent::Leave:
        if (QWindow* handle = window_->windowHandle())
            handle->unsetCursor();
        return false;
    default:
        return false;
    }
}

// Any mouse button moves the window, but only from the caption widgets
// themselves: a press that reached the caption bar from its application icon
// or another child goes its normal way. The move starts once the pointer
// moves with the button held: a window manager that is handed the pointer
// at the press takes the clicks after it too, and a double click would
// then never arrive.
bool BorderlessFrame::captionPress(QWidget* watched, QEvent* event) {
    if (!isRegistered(moveWidgets_, widgetUnder(watched, event)))
        return false;
    // Kept in screen coordinates, so the distance does not depend on which widget reports the
    // movement.
    pressedAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    return true;
}

// Needs pressedAt_ to be set, which eventFilter checks. With a start distance of 10, a move from
// (100, 100) to (104, 105) measures 9 and is only swallowed, while (105, 105) measures 10 and
// starts the move.
bool BorderlessFrame::captionDrag(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // No button is down although a press is remembered, so its release never came here. The press
    // is dropped to keep plain hovering from moving the window.
    if (mouse->buttons() == Qt::NoButton) {
        pressedAt_.reset();
        return false;
    }
    if ((mouse->globalPosition().toPoint() - *pressedAt_).manhattanLength() <
        QApplication::startDragDistance())
        return true;
    // Cleared before the hand-over, because the release may go to the window manager, and a
    // leftover press would start another move.
    pressedAt_.reset();
    enableMoveForm();
    return true;
}

bool BorderlessFrame::captionDoubleClick(QWidget* watched, QEvent* event) {
    if (!isRegistered(doubleClickWidgets_, widgetUnder(watched, event)))
        return false;
    pressedAt_.reset();
    maximizeAndRestoreSizesForm();
    return true;
}

void BorderlessFrame::paintOutline() {
    QPainter painter(window_);
    paint(painter, window_->size());
}

// Only the window's own surface resizes; a press on a child that the child
// ignored arrives here too and is left alone.
bool BorderlessFrame::pressOnOwnSurface(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || window_->childAt(mouse->position().toPoint()))
        return false;
    // The edges come from the same lookup that picks the cursor, so a press resizes just where a
    // resize cursor is offered.
    const Qt::Edges edges = edgesAt(mouse->globalPosition().toPoint());
    if (!edges)
        return false;
    systemResize_(edges);
    return true;
}

void BorderlessFrame::showResizeCursor(QEvent* event) {
    QWindow* handle = window_->windowHandle();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // With a button held the cursor stays as it is, so it does not flicker during a drag.
    if (!handle || mouse->buttons() != Qt::NoButton)
        return;
    const bool ownSurface = !window_->childAt(mouse->position().toPoint());
    const std::optional<Qt::CursorShape> shape =
        ownSurface ? resizeCursorFor(edgesAt(mouse->globalPosition().toPoint())) : std::nullopt;
    // Set on the native window, not the widget, so the children keep their own.
    if (shape)
        handle->setCursor(*shape);
    else
        handle->unsetCursor();
}

// Gives the deepest child of the window under the pointer, which may be a child of the watched
// widget. Callers compare it with their list to tell a press on the caption from one on its icon.
QWidget* BorderlessFrame::widgetUnder(QWidget* watched, QEvent* event) const {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    return window_->childAt(watched->mapTo(window_, mouse->position().toPoint()));
}

Qt::Edges BorderlessFrame::edgesAt(QPoint globalPointer) const {
    return edgesOf(NCHitTest(globalPointer));
}

// Asked anew at each use, so a changed screen or taskbar is taken into account.
QRect BorderlessFrame::currentWorkArea() const {
    return workArea_();
}
