/*
 * Checks a window without a system frame at two levels. The rule tests feed rectangles, points and
 * flags straight to WindowFrameRules and compare what comes back. The widget tests drive
 * FramedWindow with simulated mouse input: its BorderlessFrame turns that into move or resize
 * requests, which land in counters on the window instead of reaching the system, or into a toggle
 * between normal and filled geometry. init() builds a new window before each test row, so no
 * counter, saved geometry or flag carries over from one to the next.
 */
#include "app/BorderlessFrame.h"
#include "app/TSysCtrls.h"
#include "app/WindowFrameRules.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>

using Rules = WindowFrameRules;

// Lets a mouse button be a test data column: addColumn and QFETCH carry values by their meta-type.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// Setting the palette alone is not enough for a plain child widget; it paints its Window colour
// only with autoFillBackground on.
void fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The main window's frame-relevant skeleton: a caption bar with icon, two
// labels and a right block with caption buttons and the version label, and a
// work area inset by 2 pixels from the left, right and bottom edges.
class FramedWindow : public QWidget {
public:
    FramedWindow() {
        // White differs from both the outline colour and the work area, so a missing outline pixel
        // shows up in outlineIsRedrawnAtEverySize.
        fill(this, Qt::white);
        fill(topPnl, QColor(58, 58, 58));
        fill(mainPanel, QColor(200, 220, 240));
        topPnlAppIcon->setGeometry(0, 0, 61, 61);
        topPnlAppNameLbl->move(60, 14);
        topPnlAppDescLbl->move(60, 31);
        versionLbl->setGeometry(0, 32, 138, 29);
        buttons = createSysCaptionButtons(
            topRightPnl, [] {}, [] {}, [] {});

        // These widgets are expected to drag the window. The icon and the caption buttons are left
        // out on purpose: captionPressMoves expects no move from them.
        frame->addMoveWidget(topPnl);
        frame->addMoveWidget(topPnlAppNameLbl);
        frame->addMoveWidget(topPnlAppDescLbl);
        frame->addMoveWidget(topRightPnl);
        frame->addMoveWidget(versionLbl);
        // The version label is missing here although it is a move widget, so it drags the window
        // but a double click on it must not toggle the size.
        frame->addDoubleClickWidget(topPnl);
        frame->addDoubleClickWidget(topPnlAppNameLbl);
        frame->addDoubleClickWidget(topPnlAppDescLbl);
        frame->addDoubleClickWidget(topRightPnl);
        // Requests are recorded instead of being passed to the window system, so a test can count
        // them while the window stays where it is.
        frame->setSystemActions(
            [this] {
                ++moves;
                return true;
            },
            [this](Qt::Edges edges) {
                resizes.append(edges);
                return true;
            });
        // At this size the last column is 865 and the last row 614. The pixel positions in the
        // strip and cursor rows depend on it.
        setGeometry(40, 30, 866, 615);
    }

    // Declaration order matters from here on: members are initialized from top to bottom, and a
    // widget used as a parent must exist before its children. Qt's parent-child tree owns them
    // all, so nothing is deleted by hand.
    QWidget* topPnl = new QWidget(this);
    QLabel* topPnlAppIcon = new QLabel(topPnl);
    QLabel* topPnlAppNameLbl = new QLabel(QStringLiteral("Quorvane"), topPnl);
    QLabel* topPnlAppDescLbl = new QLabel(QStringLiteral("Простой визуальный конструктор"), topPnl);
    QWidget* topRightPnl = new QWidget(topPnl);
    QLabel* versionLbl = new QLabel(QStringLiteral("Версия: 1.0.0.0"), topRightPnl);
    QWidget* mainPanel = new QWidget(this);
    BorderlessFrame* frame = new BorderlessFrame(this);
    SysCaptionButtons buttons;
    int moves = 0;
    // One entry per resize request, in order, holding the edges that were asked for.
    QList<Qt::Edges> resizes;

protected:
    // Leaves a two-pixel strip of the window itself uncovered at the left, right and bottom. At
    // 866 x 615 mainPanel takes columns 2 to 863 and rows 61 to 612, so columns 0, 1, 864 and 865
    // and rows 613 and 614 stay bare below the caption. Presses there reach the window and not a
    // child.
    void resizeEvent(QResizeEvent*) override {
        topPnl->setGeometry(0, 0, width(), 61);
        topRightPnl->setGeometry(width() - 138, 0, 138, 61);
        mainPanel->setGeometry(2, 61, width() - 4, height() - 63);
    }
};

// The screen without taskbars and docks, which is what a filled window is expected to cover. Its
// origin need not be (0, 0).
QRect primaryWorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class WindowFrameTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FramedWindow> window;

    // Data rows name widgets by text because the rows are built before init() has made the window,
    // and each row gets a new one. A name that is not listed gives nullptr, so a new row may need
    // a new entry here.
    QWidget* widgetNamed(const QString& name) const {
        if (name == QLatin1String("window"))
            return window.get();
        const QHash<QString, QWidget*> widgets{
            {QStringLiteral("topPnl"), window->topPnl},
            {QStringLiteral("topPnlAppIcon"), window->topPnlAppIcon},
            {QStringLiteral("topPnlAppNameLbl"), window->topPnlAppNameLbl},
            {QStringLiteral("topPnlAppDescLbl"), window->topPnlAppDescLbl},
            {QStringLiteral("topRightPnl"), window->topRightPnl},
            {QStringLiteral("versionLbl"), window->versionLbl},
            {QStringLiteral("sysCloseBtn"), window->buttons.sysCloseBtn},
            {QStringLiteral("sysMinBtn"), window->buttons.sysMinBtn},
            {QStringLiteral("mainPanel"), window->mainPanel},
        };
        return widgets.value(name);
    }

    // A point of the widget that no child of it covers.
    static QPoint uncoveredPoint(const QString& name) {
        // With the window 866 wide the right block starts at column 728, so column 600 is still
        // the bar itself.
        if (name == QLatin1String("topPnl"))
            return {600, 50};
        // Row 10 is above the version label, which starts at row 32 of the block.
        if (name == QLatin1String("topRightPnl"))
            return {5, 10};
        return {3, 3};
    }

private Q_SLOTS:
    // Right and bottom are meant as left + width and top + height, one past QRect::right() and
    // QRect::bottom(). An edge zone reaches 5 pixels inwards, inclusive: with right at 900, column
    // 895 is still HTRIGHT and 894 is HTCLIENT.
    void hitTestZones_data() {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("resizeEnabled");
        QTest::addColumn<int>("zone");

        const QRect bounds(100, 200, 800, 600); // right 900, bottom 800
        QTest::newRow("5 px inside the right edge")
            << bounds << QPoint(895, 500) << true << int(Rules::HTRIGHT);
        QTest::newRow("6 px inside the right edge")
            << bounds << QPoint(894, 500) << true << int(Rules::HTCLIENT);
        QTest::newRow("on the right bound")
            << bounds << QPoint(900, 500) << true << int(Rules::HTRIGHT);
        QTest::newRow("5 px inside the left edge")
            << bounds << QPoint(105, 500) << true << int(Rules::HTLEFT);
        QTest::newRow("6 px inside the left edge")
            << bounds << QPoint(106, 500) << true << int(Rules::HTCLIENT);
        QTest::newRow("bottom edge") << bounds << QPoint(500, 795) << true << int(Rules::HTBOTTOM);
        QTest::newRow("above the bottom edge")
            << bounds << QPoint(500, 794) << true << int(Rules::HTCLIENT);
        QTest::newRow("top edge") << bounds << QPoint(500, 205) << true << int(Rules::HTTOP);
        // This point satisfies the left and the bottom condition at once, so it fails if a single
        // edge is tested before the corners.
        QTest::newRow("bottom-left corner beats both edges")
            << bounds << QPoint(105, 795) << true << int(Rules::HTBOTTOMLEFT);
        QTest::newRow("bottom-right corner")
            << bounds << QPoint(899, 799) << true << int(Rules::HTBOTTOMRIGHT);
        QTest::newRow("top-right corner")
            << bounds << QPoint(895, 205) << true << int(Rules::HTTOPRIGHT);
        QTest::newRow("top-left corner")
            << bounds << QPoint(100, 200) << true << int(Rules::HTTOPLEFT);
        // The caption ends 47 pixels below the top: 200 + 47 = 247 belongs to it, 248 does not.
        // Its first rows, up to 205, go to the top edge instead.
        QTest::newRow("last caption row")
            << bounds << QPoint(500, 247) << true << int(Rules::HTCAPTION);
        QTest::newRow("below the caption rows")
            << bounds << QPoint(500, 248) << true << int(Rules::HTCLIENT);
        // The same point gives HTBOTTOMLEFT above; only the flag differs.
        QTest::newRow("no zones without resizing")
            << bounds << QPoint(105, 795) << false << int(Rules::HTCLIENT);

        // A screen to the left of and above the primary one has negative coordinates, and the
        // distances must still hold: -1695 is left + 5, -905 is right - 5 and -305 is bottom - 5.
        const QRect leftAbove(-1700, -900, 800, 600); // right -900, bottom -300
        QTest::newRow("negative: left edge")
            << leftAbove << QPoint(-1695, -500) << true << int(Rules::HTLEFT);
        QTest::newRow("negative: 6 px inside the left edge")
            << leftAbove << QPoint(-1694, -500) << true << int(Rules::HTCLIENT);
        QTest::newRow("negative: bottom-right corner")
            << leftAbove << QPoint(-905, -305) << true << int(Rules::HTBOTTOMRIGHT);
        QTest::newRow("negative: bottom edge")
            << leftAbove << QPoint(-1200, -303) << true << int(Rules::HTBOTTOM);
        QTest::newRow("negative: caption")
            << leftAbove << QPoint(-1200, -860) << true << int(Rules::HTCAPTION);
        QTest::newRow("negative: client")
            << leftAbove << QPoint(-1200, -600) << true << int(Rules::HTCLIENT);
    }

    void hitTestZones() {
        QFETCH(QRect, bounds);
        QFETCH(QPoint, pointer);
        QFETCH(bool, resizeEnabled);
        QFETCH(int, zone);
        QCOMPARE(int(Rules::NCHitTest(pointer, bounds, resizeEnabled)), zone);
    }

    // One toggle per row. Bounds that already match the work area are restored from the saved
    // ones; other bounds are saved and replaced by the work area. Filling has to switch moving and
    // resizing off, restoring has to switch them on.
    void fillAndRestore_data() {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("expectedBounds");
        QTest::addColumn<QRect>("expectedSaved");
        QTest::addColumn<bool>("expectedEnabled");

        const QRect normal(100, 120, 866, 615);
        // A saved rectangle of zero size stands for nothing saved yet.
        const QRect nothing(0, 0, 0, 0);
        const QRect plainWork(0, 0, 1920, 1040);
        const QRect belowTopBar(0, 40, 1920, 1040);
        const QRect besideLeftBar(60, 0, 1860, 1080);
        const QRect rightScreen(1920, 0, 1280, 984);

        QTest::newRow("fills a work area at the origin")
            << normal << nothing << plainWork << plainWork << normal << false;
        QTest::newRow("fills below a taskbar at the top")
            << normal << nothing << belowTopBar << belowTopBar << normal << false;
        QTest::newRow("fills beside a taskbar on the left")
            << normal << nothing << besideLeftBar << besideLeftBar << normal << false;
        QTest::newRow("fills a primary screen right of another")
            << normal << nothing << rightScreen << rightScreen << normal << false;
        QTest::newRow("restores the saved bounds")
            << belowTopBar << normal << belowTopBar << normal << normal << true;
        // Only the size is raised, 300 x 200 to 590 x 520. The position stays at (10, 20), and the
        // saved rectangle keeps its small size.
        QTest::newRow("restore is raised to the minimum size")
            << plainWork << QRect(10, 20, 300, 200) << plainWork << QRect(10, 20, 590, 520)
            << QRect(10, 20, 300, 200) << true;
        QTest::newRow("placed over the work area, nothing saved")
            << plainWork << nothing << plainWork << QRect(0, 0, 590, 520) << nothing << true;
        // Shows where the position comes from when nothing was saved: (0, 40) is the work area's
        // corner, while the empty saved rectangle would give (0, 0). The row before cannot tell
        // the two apart.
        QTest::newRow("placed over a work area below a taskbar, nothing saved")
            << belowTopBar << nothing << belowTopBar << QRect(0, 40, 590, 520) << nothing << true;
        // Size alone must not decide. The bounds are 1920 x 1040 like the work area but start 40
        // pixels higher, so they are saved and the window is filled.
        QTest::newRow("work-area size at (0, 0) is not filled when the area starts lower")
            << QRect(0, 0, 1920, 1040) << nothing << belowTopBar << belowTopBar
            << QRect(0, 0, 1920, 1040) << false;
    }

    void fillAndRestore() {
        QFETCH(QRect, bounds);
        QFETCH(QRect, saved);
        QFETCH(QRect, workArea);
        QFETCH(QRect, expectedBounds);
        QFETCH(QRect, expectedSaved);
        QFETCH(bool, expectedEnabled);

        // Both flags start as the opposite of what is expected, so a toggle that leaves them
        // untouched fails.
        FrameGeometryState state{bounds, saved, !expectedEnabled, !expectedEnabled};
        const FrameGeometryState next =
            Rules::maximizeAndRestoreSizesForm(state, workArea, true, formMinimumSize);

        QCOMPARE(next.bounds, expectedBounds);
        QCOMPARE(next.saved, expectedSaved);
        QCOMPARE(next.moveEnabled, expectedEnabled);
        QCOMPARE(next.resizeEnabled, expectedEnabled);
    }

    // Runs the two directions in a row, the second on the first one's result. The start has a
    // negative left and odd sizes to expose rounding or clamping, and 701 x 555 is above the
    // minimum, so the restore has no reason to enlarge it.
    void fillThenRestoreIsExact() {
        const QRect workArea(60, 0, 1860, 1080);
        const FrameGeometryState start{QRect(-5, 333, 701, 555)};
        const FrameGeometryState filled =
            Rules::maximizeAndRestoreSizesForm(start, workArea, true, formMinimumSize);
        // The filled bounds must be recognized as maximized, since the next call is expected to
        // restore and not to fill again.
        QVERIFY(Rules::countsAsMaximized(filled.bounds, workArea));
        const FrameGeometryState restored =
            Rules::maximizeAndRestoreSizesForm(filled, workArea, true, formMinimumSize);
        QCOMPARE(restored.bounds, start.bounds);
        QVERIFY(restored.moveEnabled);
        QVERIFY(restored.resizeEnabled);
    }

    // The start could be restored: it covers the work area and has a saved 700 x 600. Only the
    // false argument for resizing keeps it as it is.
    void toggleDoesNothingWithoutResizing() {
        const FrameGeometryState start{QRect(0, 0, 1920, 1040), QRect(5, 5, 700, 600)};
        const FrameGeometryState next = Rules::maximizeAndRestoreSizesForm(
            start, QRect(0, 0, 1920, 1040), false, formMinimumSize);
        QCOMPARE(next.bounds, start.bounds);
        QCOMPARE(next.saved, start.saved);
    }

    // Qt Test calls this before each test function and each data row, the rule tests included.
    // Input and grabbing need a window that is really on screen, hence the wait; if that fails,
    // the test itself is not run.
    void init() {
        window = std::make_unique<FramedWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Runs after a failed test too, so a window left filled or half-way through a press does not
    // reach the next row.
    void cleanup() { window.reset(); }

    void windowIsFramelessWithMinimumSize() {
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->minimumSize(), QSize(590, 520));
        // QWidget bounds a requested size by the minimum, so 400 x 300 ends as 590 x 520.
        window->resize(400, 300);
        QCOMPARE(window->size(), QSize(590, 520));
        QVERIFY(window->frame->moveEnabled());
        QVERIFY(window->frame->resizeEnabled());
    }

    // The window starts at 866 x 615, so the rows cover both growing and shrinking. After
    // shrinking or growing, the outline has to sit at the new edges.
    void outlineIsRedrawnAtEverySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << QSize(590, 520);
        QTest::newRow("larger") << QSize(1000, 700);
        QTest::newRow("smaller than at the start") << QSize(700, 560);
    }

    void outlineIsRedrawnAtEverySize() {
        QFETCH(QSize, size);
        QRegion painted;
        // Gathers the region of each paint event the window gets. It must be installed before the
        // resize, or the repaint that follows could be missed.
        struct PaintSpy : QObject {
            QRegion* region;
            explicit PaintSpy(QRegion* r) : region(r) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint)
                    *region += static_cast<QPaintEvent*>(e)->region();
                // The event is only observed; returning true would stop it and the window would
                // not paint.
                return false;
            }
        } spy(&painted);
        window->installEventFilter(&spy);
        window->resize(size);
        QTRY_VERIFY(painted.contains(window->rect()));
        window->removeEventFilter(&spy);

        // The grab includes the children, so mainPanel's colour covers everything inside the
        // outline. The top edge is not sampled because the caption bar lies over it in the same
        // grey.
        const QImage picture = window->grab().toImage();
        const QRgb frame = qRgb(58, 58, 58);
        const int w = size.width();
        const int h = size.height();
        // Both pixels of each side are checked half-way down: for 1000 x 700 these are columns 0,
        // 1, 998 and 999 in row 350.
        for (const int x : {0, 1, w - 2, w - 1})
            QCOMPARE(picture.pixel(x, h / 2), frame);
        for (const int y : {h - 2, h - 1})
            QCOMPARE(picture.pixel(w / 2, y), frame);
        // Inside the outline the work area shows, not an old frame line.
        QCOMPARE(picture.pixel(2, h / 2), qRgb(200, 220, 240));
        // One pixel further in than the outline, for example column 997 of 1000, which is
        // mainPanel's last.
        QCOMPARE(picture.pixel(w - 3, h / 2), qRgb(200, 220, 240));
        QCOMPARE(picture.pixel(w / 2, h - 3), qRgb(200, 220, 240));
    }

    void windowHitTestUsesItsScreenBounds() {
        const QRect bounds = window->frameGeometry();
        // QRect::right() is the last column inside, so 4 less is the innermost column of the
        // 5-pixel zone: for left 40 and width 866 that is 901, or 906 - 5.
        QCOMPARE(window->frame->NCHitTest(QPoint(bounds.right() - 4, bounds.center().y())),
                 int(Rules::HTRIGHT));
        QCOMPARE(window->frame->NCHitTest(QPoint(bounds.left() + 1, bounds.bottom())),
                 int(Rules::HTBOTTOMLEFT));
    }

    // Positions are in the target's own coordinates. Edges are stored as int, and 0 means that no
    // resize may be requested.
    void pressOnUncoveredStripResizes_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("edges");

        QTest::newRow("left strip")
            << "window" << QPoint(1, 300) << Qt::LeftButton << int(Qt::LeftEdge);
        QTest::newRow("right strip")
            << "window" << QPoint(864, 300) << Qt::LeftButton << int(Qt::RightEdge);
        QTest::newRow("bottom strip")
            << "window" << QPoint(400, 614) << Qt::LeftButton << int(Qt::BottomEdge);
        QTest::newRow("bottom-left corner")
            << "window" << QPoint(1, 613) << Qt::LeftButton << int(Qt::BottomEdge | Qt::LeftEdge);
        QTest::newRow("bottom-right corner") << "window" << QPoint(865, 614) << Qt::LeftButton
                                             << int(Qt::BottomEdge | Qt::RightEdge);
        QTest::newRow("right button") << "window" << QPoint(1, 300) << Qt::RightButton << 0;
        // The work area lies within reach of the edge but is not the window's surface.
        QTest::newRow("work area near the left edge")
            << "mainPanel" << QPoint(2, 200) << Qt::LeftButton << 0;
    }

    void pressOnUncoveredStripResizes() {
        QFETCH(QString, target);
        QFETCH(QPoint, pos);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, edges);

        // The press should trigger the resize. The release follows so that no button stays down
        // for later events.
        QTest::mousePress(widgetNamed(target), button, {}, pos);
        QTest::mouseRelease(widgetNamed(target), button, {}, pos);

        if (edges == 0) {
            QVERIFY(window->resizes.isEmpty());
        } else {
            // Exactly one request with exactly these edges, so a corner must not arrive as two
            // separate edges.
            QCOMPARE(window->resizes.size(), 1);
            QCOMPARE(int(window->resizes.first()), edges);
        }
        // No row here may also start a move.
        QCOMPARE(window->moves, 0);
    }

    void resizeCursorOverStrips_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("shape");

        // Opposite sides share a shape, and each bottom corner has the diagonal that points
        // towards it.
        QTest::newRow("left strip") << QPoint(1, 300) << int(Qt::SizeHorCursor);
        QTest::newRow("right strip") << QPoint(865, 300) << int(Qt::SizeHorCursor);
        QTest::newRow("bottom strip") << QPoint(400, 614) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom-left corner") << QPoint(0, 614) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-right corner") << QPoint(864, 613) << int(Qt::SizeFDiagCursor);
        QTest::newRow("work area") << QPoint(400, 300) << int(Qt::ArrowCursor);
    }

    void resizeCursorOverStrips() {
        QFETCH(QPoint, pos);
        QFETCH(int, shape);
        // Start over a strip, so the work-area row shows the cursor does not stick.
        QCursor::setPos(window->mapToGlobal(QPoint(1, 200)));
        // Reads the cursor from the native window, where Qt applies the one for the widget under
        // the pointer. The pointer change arrives through the event loop, so the check has to wait
        // for it.
        QTRY_COMPARE(window->windowHandle()->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(window.get(), pos);
        QTRY_COMPARE(int(window->windowHandle()->cursor().shape()), shape);
    }

    // A filled window must ignore its edge strips. The row is taken from the current height
    // because filling has changed the size to that of the screen's work area.
    void noResizeWhileFilled() {
        window->frame->maximizeAndRestoreSizesForm();
        QVERIFY(!window->frame->resizeEnabled());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(1, window->height() / 2));
        QVERIFY(window->resizes.isEmpty());
    }

    // Any of the three mouse buttons starts a move on a caption widget, unlike resizing, which
    // takes the left one only.
    void captionPressMoves_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");

        QTest::newRow("caption bar, left button") << "topPnl" << Qt::LeftButton << true;
        QTest::newRow("caption bar, right button") << "topPnl" << Qt::RightButton << true;
        QTest::newRow("caption bar, middle button") << "topPnl" << Qt::MiddleButton << true;
        QTest::newRow("name label") << "topPnlAppNameLbl" << Qt::RightButton << true;
        QTest::newRow("description label") << "topPnlAppDescLbl" << Qt::LeftButton << true;
        QTest::newRow("right block") << "topRightPnl" << Qt::LeftButton << true;
        QTest::newRow("version label") << "versionLbl" << Qt::LeftButton << true;
        QTest::newRow("application icon") << "topPnlAppIcon" << Qt::LeftButton << false;
        QTest::newRow("minimize button") << "sysMinBtn" << Qt::LeftButton << false;
        QTest::newRow("close button, right button") << "sysCloseBtn" << Qt::RightButton << false;
    }

    void captionPressMoves() {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);

        QWidget* widget = widgetNamed(target);
        const QPoint at = uncoveredPoint(target);
        // A click alone moves nothing: the double click must reach the bar.
        QTest::mouseClick(widget, button, {}, at);
        QCOMPARE(window->moves, 0);
        // The pointer moved with the button held starts the system's move.
        QTest::mousePress(widget, button, {}, at);
        // Built by hand to state the held button: a move event has NoButton as its own button and
        // lists those held in the next argument. The 12 pixels exceed Qt's default drag distance
        // of 10.
        QMouseEvent drag(QEvent::MouseMove, QPointF(at + QPoint(12, 0)),
                         QPointF(widget->mapToGlobal(at + QPoint(12, 0))), Qt::NoButton, button,
                         Qt::NoModifier);
        // sendEvent delivers at once, so the counter can be read right after the release.
        QApplication::sendEvent(widget, &drag);
        QTest::mouseRelease(widget, button, {}, at + QPoint(12, 0));

        QCOMPARE(window->moves, moves ? 1 : 0);
        QVERIFY(window->resizes.isEmpty());
    }

    void noMoveWhileFilled() {
        window->frame->maximizeAndRestoreSizesForm();
        QVERIFY(!window->frame->moveEnabled());
        QTest::mouseClick(window->topPnl, Qt::LeftButton, {}, uncoveredPoint("topPnl"));
        QCOMPARE(window->moves, 0);
    }

    // The version label is the special case: it moves the window, as captionPressMoves shows, but
    // does not toggle it.
    void doubleClickFillsAndRestores_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("toggles");

        QTest::newRow("caption bar") << "topPnl" << true;
        QTest::newRow("name label") << "topPnlAppNameLbl" << true;
        QTest::newRow("description label") << "topPnlAppDescLbl" << true;
        QTest::newRow("right block") << "topRightPnl" << true;
        QTest::newRow("version label") << "versionLbl" << false;
        QTest::newRow("application icon") << "topPnlAppIcon" << false;
        QTest::newRow("close button") << "sysCloseBtn" << false;
        QTest::newRow("minimize button") << "sysMinBtn" << false;
    }

    void doubleClickFillsAndRestores() {
        QFETCH(QString, target);
        QFETCH(bool, toggles);
        const QRect start = window->geometry();

        QTest::mouseDClick(widgetNamed(target), Qt::LeftButton, {}, uncoveredPoint(target));

        if (!toggles) {
            QCOMPARE(window->geometry(), start);
            QVERIFY(window->frame->moveEnabled());
            return;
        }
        QCOMPARE(window->geometry(), primaryWorkArea());
        QVERIFY(!window->frame->moveEnabled());
        QVERIFY(!window->frame->resizeEnabled());
        // The normal geometry must be kept while filled, as it is the only source for the restore
        // below.
        QCOMPARE(QRect(window->frame->savedLeft(), window->frame->savedTop(),
                       window->frame->savedWidth(), window->frame->savedHeight()),
                 start);

        // The point must still be uncovered in the filled window. For the caption bar, column 600
        // stays left of the right block as long as the window is wider than 738.
        QTest::mouseDClick(widgetNamed(target), Qt::LeftButton, {}, uncoveredPoint(target));

        QCOMPARE(window->geometry(), start);
        QVERIFY(window->frame->moveEnabled());
        QVERIFY(window->frame->resizeEnabled());
    }

    void fillUsesTheWorkAreasOrigin() {
        const QRect workArea(0, 40, 800, 560);
        // Replaces the screen as the source of the work area, so the origin (0, 40) does not
        // depend on the machine. 800 x 560 is above the minimum size; a smaller area could not be
        // matched exactly.
        window->frame->setWorkArea([workArea] { return workArea; });
        const QRect start = window->geometry();

        window->frame->maximizeAndRestoreSizesForm();
        QCOMPARE(window->geometry(), workArea);
        window->frame->maximizeAndRestoreSizesForm();
        QCOMPARE(window->geometry(), start);
    }

    // The window covers the work area without ever having been toggled, so the double click counts
    // as a restore with nothing saved. It falls back to 590 x 520 at the area's corner.
    void windowPlacedOverTheWorkAreaRestoresToTheMinimum() {
        window->setGeometry(primaryWorkArea());
        QTest::mouseDClick(window->topPnl, Qt::LeftButton, {}, uncoveredPoint("topPnl"));
        QCOMPARE(window->geometry(), QRect(primaryWorkArea().topLeft(), QSize(590, 520)));
        QVERIFY(window->frame->moveEnabled());
        QVERIFY(window->frame->resizeEnabled());
    }
};

// Creates the QApplication that widgets need before the test object runs.
QTEST_MAIN(WindowFrameTest)
#include "tst_windowframe.moc"
