/*
 * Carries window places and the field's zoom between WorkspaceSettings and the live windows.
 * restoreBounds and restoreZoom apply what save stored at the last close, and the inventory
 * functions do the same for the second window. Stored places pass through reachable first, since
 * the screens may have changed between runs.
 */
#include "app/MainWindowWorkspace.h"

#include "app/BorderlessFrame.h"
#include "app/WindowFrameRules.h"
#include "field/TFieldView.h"
#include "settings/WorkspaceSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// A strip along a window's top this large must show for it to be reached.
constexpr QSize kReachableTop{120, 30};

// A point on no screen falls back to the primary one; with no screen at all the rectangle is
// empty.
QRect screenAreaAt(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

// One screen must show the strip's full 30 pixels of height and at least 120 of its width. A
// window hanging off the side with 100 pixels left is not reachable; a window narrower than 120
// must show its whole width.
bool MainWindowWorkspace::reachable(const QRect& bounds) {
    const QRect top(bounds.topLeft(), QSize(bounds.width(), kReachableTop.height()));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = top.intersected(screen->availableGeometry());
        if (shown.width() >= std::min(kReachableTop.width(), bounds.width()) &&
            shown.height() >= kReachableTop.height()) {
            return true;
        }
    }
    return false;
}

// An unreachable place is skipped, but the filled state is still returned. The stored size is
// raised to the window's minimum if that has grown.
bool MainWindowWorkspace::restoreBounds(QWidget& window) {
    const std::optional<WorkspaceSettings::Window> stored = WorkspaceSettings::mainWindow();
    if (!stored) {
        return false;
    }
    if (reachable(stored->bounds)) {
        window.setGeometry(QRect(stored->bounds.topLeft(),
                                 stored->bounds.size().expandedTo(window.minimumSize())));
    }
    return stored->filled;
}

void MainWindowWorkspace::restoreZoom(TFieldView& view) {
    const std::optional<WorkspaceSettings::Zoom> stored = WorkspaceSettings::zoom();
    if (!stored) {
        return;
    }
    if (stored->wholeField) {
        view.fitField();
    } else {
        view.setZoom(stored->factor);
    }
}

void MainWindowWorkspace::save(const QWidget& window, const BorderlessFrame& frame,
                               const TFieldView& view) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const bool filled = primary != nullptr && WindowFrameRules::countsAsMaximized(
                                                  window.geometry(), primary->availableGeometry());
    // Filled, it comes back to the bounds it had before, when there are any.
    const QRect before(frame.savedLeft(), frame.savedTop(), frame.savedWidth(),
                       frame.savedHeight());
    // While the window is filled its geometry is the screen's, so storing it would lose the size
    // to come back to.
    QRect bounds = window.geometry();
    if (filled && before.width() > 0 && before.height() > 0) {
        bounds = before;
    }
    WorkspaceSettings::setMainWindow({bounds, filled});
    WorkspaceSettings::setZoom({view.zoom(), view.fitsField()});
}

QPoint MainWindowWorkspace::inventoryPlace(const QRect& mainBounds, QSize size) {
    // Only the corner is reused, so it is tested with the size the window has now.
    if (const std::optional<QRect> stored = WorkspaceSettings::inventoryWindow()) {
        if (reachable(QRect(stored->topLeft(), size))) {
            return stored->topLeft();
        }
    }
    return besideWindow(mainBounds, size, screenAreaAt(mainBounds.center()));
}

void MainWindowWorkspace::saveInventoryPlace(const QRect& bounds) {
    WorkspaceSettings::setInventoryWindow(bounds);
}

// On a screen 1920 wide with a window 300 wide: a main window over 0 to 999 gives x = 1008; over
// 400 to 1899 the right side would end at 2208, so it goes left to 92; over the full width neither
// side fits and it lies inside the right edge at 1612. The + 1 is there because QRect::right() is
// the last pixel inside.
QPoint MainWindowWorkspace::besideWindow(const QRect& mainBounds, QSize size, const QRect& screen) {
    constexpr int gap = 8;
    int x = mainBounds.right() + 1 + gap;
    if (x + size.width() > screen.right() + 1) {
        x = mainBounds.left() - gap - size.width();
        if (x < screen.left()) {
            x = std::max(screen.left(),
                         std::min(mainBounds.right() + 1, screen.right() + 1) - size.width() - gap);
        }
    }
    // Level with the field, below the main window's caption bar and tools.
    const int y = std::clamp(mainBounds.top() + 130, screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
    // The inner max keeps the upper limit of y from falling below the lower, which std::clamp
    // requires; a window taller than the screen starts at its top.
    return {x, y};
}
