// The caption bar and dragging under a real window manager (Openbox in a
// private X server), with real pointer events from xdotool: a double click
// on the caption bar fills the screen and restores the window every time,
// dragging the caption bar moves the window, and Alt pressed after the mouse
// button (which window managers leave alone, unlike Alt held before it)
// suspends snapping for the rest of the drag.

#include "app/mainUnit.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>

namespace {

constexpr int kDoubleClicks = 20;

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

bool pointerTo(QPoint at) {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y())});
}

// Openbox on this display for as long as it lives; none where it is not
// installed.
class WindowManager {
public:
    WindowManager() {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            return;
        }
        process_.start(openbox, {QStringLiteral("--sm-disable")});
        running_ = process_.waitForStarted(10000);
        // Until it manages windows.
        QTest::qWait(500);
    }
    ~WindowManager() {
        if (running_) {
            process_.terminate();
            process_.waitForFinished(5000);
        }
    }
    bool running() const { return running_; }

private:
    QProcess process_;
    bool running_ = false;
};

} // namespace

class X11CaptionBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void doubleClickFillsAndRestoresEveryTime();
    void draggingTheCaptionBarMovesTheWindow();
    void altAfterTheButtonSuspendsSnapping();

private:
    std::unique_ptr<WindowManager> manager_;
};

void X11CaptionBarTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
    manager_ = std::make_unique<WindowManager>();
    if (!manager_->running()) {
        QSKIP("needs openbox, which ./dev.sh installs");
    }
}

void X11CaptionBarTest::doubleClickFillsAndRestoresEveryTime() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::qWait(300);
    const QRect restored = window.geometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int i = 1; i <= kDoubleClicks; ++i) {
        // On the description line of the caption bar, which stays under the
        // pointer both filled and restored when the window is at the top left.
        const QPoint spot = window.topPnlAppDescLbl->mapToGlobal(QPoint(20, 6));
        QVERIFY(pointerTo(spot));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        const QRect expected = i % 2 == 1 ? screen : restored;
        QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), expected, 5000);
        // A double click after the last one, not a triple click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
}

void X11CaptionBarTest::draggingTheCaptionBarMovesTheWindow() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(300);
    const QPoint before = window.pos();
    const QPoint spot = window.topPnlAppDescLbl->mapToGlobal(QPoint(20, 6));
    QVERIFY(pointerTo(spot));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 8; ++step) {
        QVERIFY(pointerTo(spot + QPoint(10 * step, 5 * step)));
        QTest::qWait(30);
    }
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(window.pos() != before, 5000);
}

void X11CaptionBarTest::altAfterTheButtonSuspendsSnapping() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fixture.openFigures({{QStringLiteral("SD"), QRect(400, 400, 55, 55), 1}});
    window.scrollBox->setZoom(1.0);
    window.scrollBox->centerOn(QPointF(427, 427));
    if (!window.snapAction->isChecked()) {
        window.snapAction->trigger();
    }
    QTest::qWait(300);
    TFieldFigure* figure = window.fieldFigures.at(0);
    const QRect box = fieldBoxOf(window, figure);
    QWidget* viewport = window.scrollBox->viewport();
    const QPoint grab =
        viewport->mapToGlobal(window.scrollBox->mapFromScene(QRectF(box).center()) - QPoint(0, 0));
    QVERIFY(pointerTo(grab));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("alt")}));
    // Three field pixels right and two down: off the half-metre grid.
    QVERIFY(pointerTo(grab + QPoint(2, 1)));
    QTest::qWait(50);
    QVERIFY(pointerTo(grab + QPoint(3, 2)));
    QTest::qWait(100);
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
    QTRY_COMPARE_WITH_TIMEOUT(fieldBoxOf(window, figure).topLeft(), box.topLeft() + QPoint(3, 2),
                              5000);
}

QTEST_MAIN(X11CaptionBarTest)
#include "x11_captionbar.moc"
