/*
 * Drives the X server with real input and reads back what it displays. Each xdotool call runs as
 * its own process, and turnWheel chains several of them, then polls the view's scroll position to
 * confirm the effect.
 */
#include "x11/RealInput.h"

#include "app/mainUnit.h"
#include "field/TFieldView.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // False as well when the program cannot start or runs past ten seconds.
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

void settle() {
    // At least 300 ms in all, with no condition checked.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(60);
        QCoreApplication::processEvents();
    }
}

QImage onScreen(QWidget* widget) {
    // The grab is taken from the top-level window, so the offset must be relative to it.
    const QPoint topLeft = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), topLeft.x(), topLeft.y(), widget->width(),
                     widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool turnWheel(TFieldView* area, QPoint spot, int notches, bool ctrl) {
    const auto position = [&] { return ctrl ? area->scrollX() : area->scrollY(); };
    // Taken before any input; a target beyond the scroll range makes the wait below time out.
    const int expected = position() + notches * TmainForm::wheelScrollStep;
    // Away first: waiting for the pointer to arrive never ends when it is
    // already there.
    if (!xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}) ||
        !xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(spot.x()),
                  QString::number(spot.y())})) {
        return false;
    }
    if (ctrl && !xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")})) {
        return false;
    }
    QTest::qWait(100);
    // Button 5 is the wheel turned towards the user.
    const bool clicked =
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                 QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("5")});
    // Zoomed, each notch is rounded to whole screen pixels.
    const bool moved =
        clicked &&
        QTest::qWaitFor([&] { return std::abs(position() - expected) <= notches; }, 5000);
    // Released even after failed clicks or a timeout, otherwise Ctrl would stay down for later
    // input.
    const bool released = !ctrl || xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    return moved && released;
}
