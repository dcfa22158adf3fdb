/*
 * Checks the three caption buttons of a window's right block: their layout and painting, their
 * hover colour, the delivery of clicks and the refusal of senders of another class. init() builds
 * and shows a fresh CaptionBlock before a test, and cleanup() destroys it and clears the error
 * sink, so colours and click counts do not carry over. Hover tests move the system cursor and wait
 * for the resulting events, while the click and repetition tests send events straight to a button.
 * The counters in CaptionBlock tell which operation a click reached.
 */
#include "app/TSysCtrls.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"

#include <QCursor>
#include <QLabel>
#include <QTest>
#include <memory>

// Lets Qt::MouseButton be the type of a table column, as clicksReachTheirOperations_data() needs.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// The caption bar's right block on a window of its own, with the three
// buttons counting their clicks.
struct CaptionBlock {
    CaptionBlock() {
        window.setGeometry(100, 100, 300, 100);
        topRightPnl->setGeometry(150, 0, 138, 61);
        // A colour unlike the buttons' own lets a grabbed picture show where a button ends.
        // Without setAutoFillBackground() a plain child widget would not paint its Window colour.
        QPalette dark = topRightPnl->palette();
        dark.setColor(QPalette::Window, QColor(58, 58, 58));
        topRightPnl->setPalette(dark);
        topRightPnl->setAutoFillBackground(true);
        // The operations capture this, so the block must stay at one address for as long as its
        // buttons live; init() therefore builds it in place on the heap.
        buttons = createSysCaptionButtons(
            topRightPnl, [this] { ++closeClicks; }, [this] { ++minimizeClicks; },
            [this] { ++helpClicks; });
    }

    // Declared before topRightPnl, whose initializer takes its address. As the parent it also
    // deletes topRightPnl, so that plain pointer needs no delete.
    QWidget window;
    QWidget* topRightPnl = new QWidget(&window);
    SysCaptionButtons buttons;
    int closeClicks = 0;
    int minimizeClicks = 0;
    int helpClicks = 0;

    TSysCtrls* button(const QString& name) const {
        return topRightPnl->findChild<TSysCtrls*>(name);
    }

    // Moves the real pointer to a point of the right block.
    void pointTo(QPoint inBlock) const { QCursor::setPos(topRightPnl->mapToGlobal(inBlock)); }
};

// Flag and colour must agree. A button that has one without the other is neither hovered() nor
// atRest(), so a half-finished change fails both checks.
bool hovered(const TSysCtrls* button) {
    return button->mouseInside && button->color() == QColor(sysBtnHoverColor);
}

bool atRest(const TSysCtrls* button) {
    return !button->mouseInside && button->color() == QColor(sysBtnColor);
}

} // namespace

class SysCaptionButtonsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<CaptionBlock> block;

private Q_SLOTS:
    void init() {
        block = std::make_unique<CaptionBlock>();
        // Park the pointer outside the window before it appears.
        QCursor::setPos(QPoint(5, 5));
        block->window.show();
        // Enter and leave events from the real pointer need a window that is on the screen. The
        // parked point (5, 5) is clear of a window placed at (100, 100), so the buttons start at
        // rest.
        QVERIFY(QTest::qWaitForWindowExposed(&block->window));
    }

    void cleanup() {
        block.reset();
        // A test's sink refers to a list local to that test, so it must not outlive it.
        ErrorDisplay::setSink({});
    }

    void buttonsAreCreatedInOrderAndPlace_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");

        // In x the buttons cover 56 to 127, 35 to 53 and 14 to 32, which leaves two free pixels
        // between neighbours. The pointer tests below rely on these numbers.
        QTest::newRow("close") << 0 << "sysCloseBtn" << QRect(56, 0, 72, 33) << "Закрыть";
        QTest::newRow("minimize") << 1 << "sysMinBtn" << QRect(35, 0, 19, 33) << "_";
        QTest::newRow("help") << 2 << "sysHelpBtn" << QRect(14, 0, 19, 33) << "?";
    }

    void buttonsAreCreatedInOrderAndPlace() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);

        // findChildren() lists direct children in the order they joined the parent, so the index
        // column checks the order of creation.
        const auto created = block->topRightPnl->findChildren<TSysCtrls*>();
        QCOMPARE(created.size(), 3);
        TSysCtrls* button = created.at(index);
        QCOMPARE(button->objectName(), name);
        QCOMPARE(button->geometry(), geometry);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->color(), QColor(sysBtnColor));
        QVERIFY(atRest(button));
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        QCOMPARE(button->font().pixelSize(), 11);
        QVERIFY(button->font().bold());
        QCOMPARE(button->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(int(sysBtnHeight), 33);
    }

    void buttonPaintsItsOwnBackgroundAndWhiteText() {
        const QImage picture = block->topRightPnl->grab().toImage();
        const QRect closeArea(56, 0, 72, 33);
        // QRect's corners are inclusive: bottomRight() is (127, 32), the last pixel of the button
        // itself.
        QCOMPARE(picture.pixel(closeArea.topLeft()), sysBtnColor);
        QCOMPARE(picture.pixel(closeArea.bottomRight()), sysBtnColor);
        // The gap between two buttons shows the block.
        QCOMPARE(picture.pixel(54, 10), qRgb(58, 58, 58));
        // Smoothed letter edges are darker than white, so pixels above a grey value of 200 are
        // counted instead of testing one fixed point.
        int lightPixels = 0;
        for (int y = closeArea.top(); y <= closeArea.bottom(); ++y) {
            for (int x = closeArea.left(); x <= closeArea.right(); ++x)
                lightPixels += qGray(picture.pixel(x, y)) > 200 ? 1 : 0;
        }
        QVERIFY2(lightPixels > 20, "the caption text is not drawn in white");
    }

    void pointerFromMinimizeOntoClose() {
        TSysCtrls* minimize = block->buttons.sysMinBtn;
        TSysCtrls* close = block->buttons.sysCloseBtn;

        block->pointTo({44, 16});
        // Pointer events arrive through the event loop, hence the waiting check. Once it has
        // passed, the other button can be checked at once.
        QTRY_VERIFY(hovered(minimize));
        QVERIFY(atRest(close));

        block->pointTo({90, 16});
        QTRY_VERIFY(hovered(close));
        QVERIFY(atRest(minimize));
    }

    void gapBelongsToNeitherButton() {
        TSysCtrls* minimize = block->buttons.sysMinBtn;
        TSysCtrls* close = block->buttons.sysCloseBtn;

        block->pointTo({44, 16});
        QTRY_VERIFY(hovered(minimize));
        // Pixel 55 is the last of the gap and 56 the first of the close button, so this pair pins
        // down the exact edge.
        block->pointTo({55, 16});
        QTRY_VERIFY(atRest(minimize));
        QVERIFY(atRest(close));
        block->pointTo({56, 16});
        QTRY_VERIFY(hovered(close));
    }

    void leaveWhileStillOverTheButtonIsIgnored() {
        TSysCtrls* help = block->buttons.sysHelpBtn;
        block->pointTo({20, 10});
        QTRY_VERIFY(hovered(help));

        // As when another window opens above the button.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(help, &leave);
        QVERIFY(hovered(help));

        // Still inside the block, which is 61 high, but below the buttons, which end at y 32.
        block->pointTo({100, 50});
        QTRY_VERIFY(atRest(help));
    }

    void repeatedNotificationsChangeNothing() {
        TSysCtrls* close = block->buttons.sysCloseBtn;
        int hoverPaints = 0;
        int normalPaints = 0;
        QObject::connect(close, &TSysCtrls::onMouseEnter, close,
                         [&hoverPaints](QObject*) { ++hoverPaints; });
        QObject::connect(close, &TSysCtrls::onMouseLeave, close,
                         [&normalPaints](QObject*) { ++normalPaints; });

        // The button is at rest, so a leave without an earlier enter must not emit onMouseLeave.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(close, &leave);
        QCOMPARE(normalPaints, 0);

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), close->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(close, &enter);
        QApplication::sendEvent(close, &enter);
        QCOMPARE(hoverPaints, 1);
        QVERIFY(hovered(close));

        // The pointer is elsewhere, so this leave counts, and only once.
        QApplication::sendEvent(close, &leave);
        QApplication::sendEvent(close, &leave);
        QCOMPARE(normalPaints, 1);
        QVERIFY(atRest(close));
    }

    void clicksReachTheirOperations_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::addColumn<int>("closeClicks");
        QTest::addColumn<int>("minimizeClicks");
        QTest::addColumn<int>("helpClicks");

        QTest::newRow("close") << "sysCloseBtn" << Qt::LeftButton << 1 << 0 << 0;
        QTest::newRow("minimize") << "sysMinBtn" << Qt::LeftButton << 0 << 1 << 0;
        QTest::newRow("help") << "sysHelpBtn" << Qt::LeftButton << 0 << 0 << 1;
        // A right click must leave the three counters at zero.
        QTest::newRow("right button") << "sysCloseBtn" << Qt::RightButton << 0 << 0 << 0;
    }

    void clicksReachTheirOperations() {
        QFETCH(QString, name);
        QFETCH(Qt::MouseButton, mouseButton);
        QTest::mouseClick(block->button(name), mouseButton);
        // QTEST compares with the column of the given name, so the expected counts need no QFETCH.
        QTEST(block->closeClicks, "closeClicks");
        QTEST(block->minimizeClicks, "minimizeClicks");
        QTEST(block->helpClicks, "helpClicks");
    }

    void releaseOutsideIsNoClick() {
        TSysCtrls* close = block->buttons.sysCloseBtn;
        QTest::mousePress(close, Qt::LeftButton, {}, QPoint(10, 10));
        // The button is 33 high, so y 50 lies below it although the press was inside.
        QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(10, 50));
        QCOMPARE(block->closeClicks, 0);
    }

    void failingOperationReachesTheErrorDisplay() {
        QStringList shown;
        ErrorDisplay::setSink([&shown](const QString& message) { shown.append(message); });
        const SysCaptionButtons failing = createSysCaptionButtons(
            block->topRightPnl, [] { throw AppError(QStringLiteral("Closing failed")); }, [] {},
            [] {});
        // A second set of buttons now shares the block and the object names, so the click goes
        // through the returned pointer and not through button().
        QTest::mouseClick(failing.sysCloseBtn, Qt::LeftButton);
        QCOMPARE(shown, QStringList{QStringLiteral("Closing failed")});
    }

    void colourOperationsNeedACaptionButton_data() {
        QTest::addColumn<bool>("hover");
        QTest::newRow("hover colour") << true;
        QTest::newRow("rest colour") << false;
    }

    void colourOperationsNeedACaptionButton() {
        QFETCH(bool, hover);
        QLabel label;
        QObject plain;
        for (QObject* sender : {static_cast<QObject*>(&label), &plain}) {
            try {
                hover ? TSysCtrls::paintHoverColor(sender) : TSysCtrls::paintNormalColor(sender);
                // Reached only when nothing was thrown. The label shows that being a widget is not
                // enough, and the plain object that being a QObject is not.
                QFAIL("a sender of another class was accepted");
            } catch (const AppError& error) {
                QCOMPARE(error.text(), QStringLiteral("Invalid class typecast"));
            }
        }
    }

    void colorNoneLeavesTheColour() {
        TSysCtrls* help = block->buttons.sysHelpBtn;
        TSysCtrls::paintColor(help, colorNone);
        QCOMPARE(help->color(), QColor(sysBtnColor));
        // An ordinary colour does get through, which shows that the unchanged colour above was due
        // to colorNone.
        TSysCtrls::paintColor(help, qRgb(1, 2, 3));
        QCOMPARE(help->color(), QColor(1, 2, 3));
    }
};

QTEST_MAIN(SysCaptionButtonsTest)
#include "tst_syscaptionbuttons.moc"
