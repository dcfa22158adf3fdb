// "Удалить все фигуры" with the field scrolled and zoomed, in a real X server
// (Xvfb): what the screen shows afterwards must be the empty field; and a
// selection moved right after a scroll leaves nothing behind. The
// field is scrolled with real Ctrl+wheel notches (xdotool), which moves the
// pixels already on the screen, and the screen is read back from the X
// server, not painted afresh: a part the program forgets to repaint shows.
#include "app/mainUnit.h"
#include "editing/panels/TToolsPanel.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"
#include "x11/RealInput.h"

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCylinder = 4;
constexpr int kGiantM = 12;

// Ctrl+wheel notches over the middle of the field area, as a user turns the
// wheel.
bool scrollSideways(TFieldView* area, int notches) {
    return notches == 0 ||
           turnWheel(area, area->viewport()->mapToGlobal(area->viewport()->rect().center()),
                     notches, true);
}

// Pixels that differ by more than tolerance in a channel. A zoomed view
// draws the plan smoothed, and a part painted on its own may differ from the
// same part painted with its surroundings by a level or two; a picture left
// behind differs by far more.
int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    if (a.size() != b.size()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int difference = std::max({std::abs(qRed(left[x]) - qRed(right[x])),
                                             std::abs(qGreen(left[x]) - qGreen(right[x])),
                                             std::abs(qBlue(left[x]) - qBlue(right[x]))});
            count += difference > tolerance ? 1 : 0;
        }
    }
    return count;
}

// The window's field at zoom and scrolled down, for a test of its repaints.
// A banner over the field makes every scroll repaint the whole area, which
// hides the faults: the user closes it.
TFieldView* startField(TmainForm& window, qreal zoom, int scrollDown) {
    TFieldView* area = window.scrollBox;
    window.closeADlblClick();
    area->setZoom(zoom);
    area->setScrollX(0);
    area->setScrollY(scrollDown);
    settle();
    return area;
}

// A zoomed view draws the plan smoothed: a part painted on its own may
// differ from the same part painted with its surroundings by a level or two.
int toleranceAt(qreal zoom) {
    return zoom == 1.0 ? 0 : 8;
}

// How many pixels of shown differ from reference; where any do, shown is
// kept as x11_<stem>-<test row>.png, for a look at what was left.
int stalePixels(const QImage& shown, const QImage& reference, int tolerance, const char* stem) {
    const int stale = differingPixels(shown, reference, tolerance);
    if (stale != 0) {
        const QString name =
            QStringLiteral("x11_%1-%2.png")
                .arg(QLatin1String(stem), QString::fromLatin1(QTest::currentDataTag()));
        shown.save(name);
        qWarning("the screen as it was: %s", qPrintable(name));
    }
    return stale;
}

void clickOn(QWidget* widget) {
    const QPoint spot = widget->mapToGlobal(widget->rect().center());
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                     QString::number(spot.x()), QString::number(spot.y())}));
    QTest::qWait(150);
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    settle();
}

} // namespace

class X11ClearRepaintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void clearedFieldShowsEmpty_data();
    void clearedFieldShowsEmpty();
    void movedGroupLeavesNothingBehind_data();
    void movedGroupLeavesNothingBehind();
};

void X11ClearRepaintTest::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }
}

void X11ClearRepaintTest::clearedFieldShowsEmpty_data() {
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("scrollDown");
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("unscrolled") << 0 << 0 << 1.0;
    QTest::newRow("two notches") << 2 << 0 << 1.0;
    QTest::newRow("224, 0") << 16 << 0 << 1.0;
    QTest::newRow("224, 112") << 16 << 112 << 1.0;
    QTest::newRow("two notches at 75 %") << 2 << 0 << 0.75;
    QTest::newRow("224, 112 at 150 %") << 16 << 112 << 1.5;
    QTest::newRow("two notches at 200 %") << 2 << 40 << 2.0;
}

void X11ClearRepaintTest::clearedFieldShowsEmpty() {
    QFETCH(int, notches);
    QFETCH(int, scrollDown);
    QFETCH(qreal, zoom);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = startField(window, zoom, scrollDown);
    const int tolerance = toleranceAt(zoom);

    // The empty field where the view will end up, as the reference.
    QVERIFY(scrollSideways(area, notches));
    settle();
    const QImage empty = onScreen(area->viewport());
    area->setScrollX(0);
    settle();

    // Figures painted where they were put, then carried along by the
    // scrolling.
    fixture.clickKind(kCylinder);
    fixture.clickKind(kGiantM);
    settle();
    QVERIFY(scrollSideways(area, notches));
    settle();
    QVERIFY(differingPixels(onScreen(area->viewport()), empty, tolerance) > 0);

    clickOn(window.toolsBtn);
    clickOn(childNamed<TPNGButton>(window.popupPnlInside, "clearFieldBtn"));
    QVERIFY(window.fieldFigures.isEmpty());
    QVERIFY(!window.popupPnlInside->isVisible());
    QCOMPARE(stalePixels(onScreen(area->viewport()), empty, tolerance, "clearrepaint"), 0);
}

void X11ClearRepaintTest::movedGroupLeavesNothingBehind_data() {
    QTest::addColumn<int>("notches");
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("two notches") << 2 << 1.0;
    QTest::newRow("224, 0") << 16 << 1.0;
    QTest::newRow("two notches at 150 %") << 2 << 1.5;
}

// Bunkers moved together right after the field scrolled: the screen must
// show what painting the whole field afresh shows, with nothing left where
// they were.
void X11ClearRepaintTest::movedGroupLeavesNothingBehind() {
    QFETCH(int, notches);
    QFETCH(qreal, zoom);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = startField(window, zoom, 0);
    // Apart, so that the repaint around one never covers the other's place.
    TFieldFigure* left = fixture.clickKind(kCylinder);
    left->moveTo(left->figureLeft() - 150, left->figureTop());
    TFieldFigure* right = fixture.clickKind(kCylinder);
    right->moveTo(right->figureLeft() + 150, right->figureTop());
    window.layoutDocument().selection().selectAll();
    settle();
    QVERIFY(scrollSideways(area, notches));
    settle();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
    settle();
    const QImage moved = onScreen(area->viewport());
    area->viewport()->update();
    settle();
    QCOMPARE(stalePixels(moved, onScreen(area->viewport()), toleranceAt(zoom), "movedgroup"), 0);
}

QTEST_MAIN(X11ClearRepaintTest)
#include "x11_clearrepaint.moc"
