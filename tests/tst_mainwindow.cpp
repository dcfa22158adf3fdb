/*
 * Drives a real main window built by MainWindowFixture and checks its geometry, texts, wheel
 * scrolling, figure toolbar and pointer readout. Each test creates a fixture of its own, so no
 * window state passes from one test to the next. The functions ending in _data fill a table, and
 * Qt Test runs the function of the same name without the ending once per row. Input is mostly
 * synthetic: two small helpers build wheel and mouse move events and deliver them straight to a
 * chosen widget, and the window's public members are then read back.
 */
#include "app/TFiguresScroller.h"
#include "app/mainUnit.h"
#include "base/utilsUnit.h"
#include "field/FieldEditTool.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TImageItem.h"
#include "field/pictures/PictureRoutines.h"
#include "layout/FigureCatalogue.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Positive counts turn the wheel away from the user and negative ones towards them. A count of 0
// sends nothing, which matters to callers that split an odd count into two halves.
void sendWheelNotches(QWidget* target, int notches,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // One event per notch, as a mouse wheel reports them.
    const int step = notches > 0 ? TmainForm::wheelNotch : -TmainForm::wheelNotch;
    for (int i = 0; i < std::abs(notches); ++i) {
        // The turn is always reported on the vertical axis, even with Ctrl held. Turning it into
        // sideways movement is left to the window under test.
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, step), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // sendEvent returns after the event has been handled, so the event can live on the stack
        // and a caller can read the scroll position right away.
        QCoreApplication::sendEvent(target, &event);
    }
}

} // namespace

// Qt Test finds the tests through the private slots, so a test that is not declared there is never
// run. A _data slot must carry exactly the name of its test plus the ending.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutFollowsWindowSize_data();
    void layoutFollowsWindowSize();
    void creationLeavesReadyStateBehind();
    void statusLineKeepsAtMost255Characters();
    void closeFormSaysGoodbyeFirst();
    void wheelScrollsFieldArea_data();
    void wheelScrollsFieldArea();
    void wheelWithFractionalNotchesWaitsForWholeOnes();
    void toolbarHoldsKindsInOrder();
    void toolbarScrollsWhenNarrow();
    void toolbarButtonsNameTheirKinds();
    void positionReadoutFollowsThePointer();
};

void MainWindowTest::layoutFollowsWindowSize_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("banner");
    QTest::addColumn<QSize>("fieldArea");
    // The status line is 574 wide where the bar has room for it; narrower,
    // it ends before the switches (6 of 26 and the zoom box of 86, with a
    // gap of 4) rather than running under them.
    QTest::addColumn<int>("statusWidth");
    // The work area leaves 2 pixels at the left, right and bottom and 61 at the top: 866 - 4 = 862
    // wide, 615 - 63 = 552 high. The banner, 386 wide, is centred in it: 2 + (862 - 386) / 2 =
    // 240. The field area gets what the 69 pixel tools panel and the 20 pixel bottom bar leave:
    // 552 - 89 = 463.
    QTest::newRow("initial") << QSize(866, 615) << QRect(2, 61, 862, 552) << QPoint(240, 134)
                             << QSize(862, 463) << 574;
    // The last 3 is the status line's own left offset. The width comes to 586 - 86 - 156 - 4 - 3 =
    // 337, so the text ends at 340, before the gap.
    QTest::newRow("minimum") << QSize(590, 520) << QRect(2, 61, 586, 457) << QPoint(102, 134)
                             << QSize(586, 368) << 586 - 86 - 6 * 26 - 4 - 3;
    // With 997 - 386 = 611 pixels to spare, the half is rounded down to 305, which puts the banner
    // at 2 + 305 = 307.
    QTest::newRow("odd width") << QSize(1001, 700) << QRect(2, 61, 997, 637) << QPoint(307, 134)
                               << QSize(997, 548) << 574;
}

void MainWindowTest::layoutFollowsWindowSize() {
    QFETCH(QSize, windowSize);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, banner);
    QFETCH(QSize, fieldArea);
    QFETCH(int, statusWidth);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.resize(windowSize);
    // resize() is bounded by the minimum size, so this also proves that the smallest row is still
    // allowed. Were it not, the later comparisons would fail with misleading numbers.
    QCOMPARE(window.size(), windowSize);
    QCOMPARE(window.mainPanel->geometry(), workArea);
    QCOMPARE(window.adPanel->pos(), banner);
    QCOMPARE(window.adPanel->size(), QSize(386, 85));
    QCOMPARE(window.scrollBox->size(), fieldArea);
    QCOMPARE(window.topPnl->geometry(), QRect(0, 0, windowSize.width(), 61));
    QCOMPARE(window.topRightPnl->geometry(), QRect(windowSize.width() - 138, 0, 138, 61));
    QCOMPARE(window.versionLbl->geometry(), QRect(0, 32, 138, 29));
    // Geometries are relative to the parent widget. The tools panel therefore starts at (0, 0) of
    // the work area and not at the work area's place in the window.
    QCOMPARE(window.toolsPnl->geometry(), QRect(0, 0, workArea.width(), 69));
    QCOMPARE(window.ToolsExtPnl->geometry(), QRect(workArea.width() - 81, 0, 81, 69));
    QCOMPARE(window.bottonPanel->geometry(),
             QRect(0, workArea.height() - 20, workArea.width(), 20));
    QCOMPARE(window.statusLabel->geometry(), QRect(3, 3, statusWidth, 14));
}

void MainWindowTest::creationLeavesReadyStateBehind() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QCOMPARE(window.size(), QSize(866, 615));
    QCOMPARE(window.minimumSize(), QSize(590, 520));
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Готово"));
    QCOMPARE(window.versionLbl->text(), QStringLiteral("Версия: ") + getVersionText());
    QCOMPARE(window.topPnlAppNameLbl->text(), applicationTitle());
    QCOMPARE(window.topPnlAppDescLbl->text(),
             QStringLiteral("Простой визуальный конструктор пейнтбольного поля"));
    QVERIFY(window.fieldFigures.isEmpty());
    // The field plan lies at the area's origin at its display size, below everything.
    QCOMPARE(window.fieldImage->width(), 1300);
    QCOMPARE(window.fieldImage->height(), 1051);
    QCOMPARE(window.fieldImage->pos(), QPointF(0, 0));
    QCOMPARE(window.fieldImage->shownImage().size(), QSize(1300, 1051));
    // What is shown is exactly the full-size plan scaled by the program's routine.
    TPNGObject expected = window.FieldMil();
    // The full size is checked before scaling because ScalePicture changes the picture in place.
    QCOMPARE(QSize(expected.width(), expected.height()), QSize(3256, 2632));
    ScalePicture(expected, 1300, 1051);
    QVERIFY(window.fieldImage->picture() == expected);
    // The largest scroll position depends on the viewport and not on the outer size of the area,
    // because scroll bars take their share. A fixed number here would tie the test to the bar's
    // thickness.
    QCOMPARE(window.scrollBox->maxScrollX(), 1300 - window.scrollBox->viewport()->width());
    QCOMPARE(window.scrollBox->maxScrollY(), 1051 - window.scrollBox->viewport()->height());
}

void MainWindowTest::statusLineKeepsAtMost255Characters() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.setStatusLabel(QString(300, QLatin1Char('x')));
    QCOMPARE(window.statusLabel->text(), QString(255, QLatin1Char('x')));

    window.ChangeUpdateStatus(QStringLiteral("Проверяется наличие обновления.."));
    QCOMPARE(window.statusLabel->text(),
             QStringLiteral("Обновление: Проверяется наличие обновления.."));

    const QString longVersion =
        QStringLiteral("Версия в интернете: ") + QString(255, QLatin1Char('9'));
    // The prefix counts towards the limit. It has 12 characters and the text 20 + 255, together
    // 287, so the last 32 nines are lost and 223 stay.
    window.ChangeUpdateStatus(longVersion);
    const QString expected = QString(QStringLiteral("Обновление: ") + longVersion).left(255);
    QCOMPARE(window.statusLabel->text(), expected);
    QCOMPARE(window.statusLabel->text().size(), 255);
}

void MainWindowTest::closeFormSaysGoodbyeFirst() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QString statusWhenClosing;
    // The text has to be caught at the moment the Close event arrives. Reading the label after
    // closeForm() would show what it says at the end, but not that it was set before the window
    // began to close.
    class CloseWatcher : public QObject {
    public:
        CloseWatcher(QLabel* status, QString& seen) : status_(status), seen_(seen) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close) {
                seen_ = status_->text();
            }
            // Returning false passes the event on. With true the window would never see its Close
            // event and would stay open.
            return false;
        }

    private:
        QLabel* status_;
        QString& seen_;
    } watcher(window.statusLabel, statusWhenClosing);
    window.installEventFilter(&watcher);
    window.closeForm();
    // The string starts empty and is filled by the watcher alone, so this comparison also fails if
    // no Close event was sent.
    QCOMPARE(statusWhenClosing, QStringLiteral("Закрываем.."));
    QVERIFY(!window.isVisible());
    window.removeEventFilter(&watcher);
}

void MainWindowTest::wheelScrollsFieldArea_data() {
    QTest::addColumn<bool>("overScrollBars"); // else over the field and the window
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("notches"); // positive: away from the user
    QTest::addColumn<int>("expected");
    // The same seven cases run over both places, since the result must not depend on which widget
    // receives the wheel. One notch moves 14 pixels: three down from 0 give 42, two up from 100
    // give 72, and five up from 20 would give -50, which stops at 0.
    for (const bool overBars : {false, true}) {
        const QByteArray where = overBars ? "scroll bars: " : "field: ";
        QTest::newRow(QByteArray(where + "down three").constData())
            << overBars << false << 0 << -3 << 42;
        QTest::newRow(QByteArray(where + "up two").constData())
            << overBars << false << 100 << 2 << 72;
        QTest::newRow(QByteArray(where + "up past the top").constData())
            << overBars << false << 20 << 5 << 0;
        // -1: the largest position
        QTest::newRow(QByteArray(where + "down past the end").constData())
            << overBars << false << 590 << -10 << -1;
        QTest::newRow(QByteArray(where + "ctrl down three").constData())
            << overBars << true << 0 << -3 << 42;
        QTest::newRow(QByteArray(where + "ctrl up past the left").constData())
            << overBars << true << 10 << 1 << 0;
        QTest::newRow(QByteArray(where + "ctrl down past the end").constData())
            << overBars << true << 460 << -3 << -1;
    }
}

void MainWindowTest::wheelScrollsFieldArea() {
    QFETCH(bool, overScrollBars);
    QFETCH(bool, ctrl);
    QFETCH(int, start);
    QFETCH(int, notches);
    QFETCH(int, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    // The axis that should stay put starts at 0, so that the check at the end can tell whether the
    // wheel moved it as well.
    area->setScrollX(ctrl ? start : 0);
    area->setScrollY(ctrl ? 0 : start);
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    if (ctrl) {
        QTest::keyPress(&window, Qt::Key_Control, Qt::ControlModifier);
    }
    // Half over one place, half over the other; the scroll bars would
    // otherwise take the wheel themselves (12 pixels a notch, a page with Ctrl).
    QWidget* first =
        overScrollBars ? static_cast<QWidget*>(area->verticalScrollBar()) : area->viewport();
    QWidget* second = overScrollBars ? static_cast<QWidget*>(area->horizontalScrollBar())
                                     : static_cast<QWidget*>(&window);
    // The bars must really be on screen. Otherwise the rows for the scroll bars would send their
    // events to hidden widgets and test nothing a user can do.
    QVERIFY(first->isVisible() && second->isVisible());
    // Integer division rounds towards zero and the second call sends the remainder, so the two
    // parts add up to the whole: -3 becomes -1 and -2, 5 becomes 2 and 3. A single notch becomes 0
    // and 1 and goes entirely to the second widget.
    sendWheelNotches(first, notches / 2, modifiers);
    sendWheelNotches(second, notches - notches / 2, modifiers);
    // The key is released before the comparisons, because a failing QCOMPARE returns from the
    // function at once and would leave Ctrl pressed.
    if (ctrl) {
        QTest::keyRelease(&window, Qt::Key_Control);
    }
    const int moved = ctrl ? area->scrollX() : area->scrollY();
    const int still = ctrl ? area->scrollY() : area->scrollX();
    const int end = ctrl ? area->maxScrollX() : area->maxScrollY();
    QCOMPARE(moved, expected < 0 ? end : expected);
    QCOMPARE(still, 0);
}

void MainWindowTest::wheelWithFractionalNotchesWaitsForWholeOnes() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    // Sends one wheel event with a free choice of delta, as touchpads and fine wheels do, where
    // sendWheelNotches can send whole notches only.
    const auto send = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), area->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &event);
    };
    // A full notch is 120 units. Half of one moves nothing, but it must be remembered: the second
    // half completes the notch and scrolls 14 pixels.
    send(-60);
    QCOMPARE(area->scrollY(), 0);
    send(-60);
    QCOMPARE(area->scrollY(), 14);
    // 250 units hold two whole notches with 10 left over, so the position goes from 14 to 14 + 2 *
    // 14 = 42. The surplus must not move the field.
    send(-250);
    QCOMPARE(area->scrollY(), 42);
}

void MainWindowTest::toolbarHoldsKindsInOrder() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const QStringList expectedNames{
        "addBrick",       "addMayaTemple", "addTemple",    "addCylinder", "addMZ",
        "addGMZ",         "addTree",       "addCake",      "addTallCake", "addMediumDorito",
        "addSmallDorito", "addMiniM",      "addSmallBeam", "addElbow",    "addGainM",
        "addGainMnew",    "addXhalf",      "addXfull"};
    // Runs parallel to the names above, position by position. The numbers 1 to 18 each occur once
    // but not in rising order, so a button's kind cannot be worked out from its place in the bar.
    const QList<int> expectedKinds{1, 2, 3, 4, 15, 14, 5, 6, 16, 7, 8, 10, 9, 11, 12, 13, 18, 17};
    // 18 buttons of 65 pixels make 1170; the height is the button's 65 plus the 2 pixels above it.
    QCOMPARE(window.figuresBar->size(), QSize(1170, 67));
    QCOMPARE(window.figureButtons.size(), 18);
    for (int i = 0; i < 18; ++i) {
        QToolButton* button = window.figureButtons.at(i);
        QCOMPARE(button->objectName(), expectedNames.at(i));
        QCOMPARE(button->property("kindNumber").toInt(), expectedKinds.at(i));
        QCOMPARE(button->geometry(), QRect(65 * i, 2, 65, 65));
        QCOMPARE(button->iconSize(), QSize(53, 61));
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
        // The buttons have to be children of the bar, because scrolling shifts the bar and they
        // must move with it.
        QCOMPARE(button->parentWidget(), window.figuresBar);
    }
}

namespace {

// The pointer moving over the widget, as the window system reports it.
void movePointer(QWidget* widget, QPoint pos) {
    // The position is given in the widget's own coordinates and no button is held. The real
    // pointer stays where it is, so positions outside the widget can be sent too.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

void MainWindowTest::positionReadoutFollowsThePointer() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    // With this scroll position a viewport point plus (100, 40) is the field point. The first move
    // below, to (567, 501), thus lands on field (667, 541).
    area->setScrollX(100);
    area->setScrollY(40);
    QWidget* viewport = area->viewport();
    // Field (667, 541): just left of the centre line, on the middle line.
    movePointer(viewport, QPoint(567, 501));
    QVERIFY(window.positionLbl->isVisible());
    // Half a pixel left of the line is about 0.02 m. It must read as a plain 0,0 without a minus
    // sign.
    QCOMPARE(window.positionLbl->text(), QStringLiteral("X 0,0 м   Y 0,0 м"));
    // Field x 53 lies 47 pixels left of the visible part. It is 614.5 pixels from the centre line,
    // and 614.5 * 45.72 / 1229 gives 22.86 m, shown as 22,9.
    movePointer(viewport, QPoint(53 - 100, 300));
    QVERIFY(window.positionLbl->text().startsWith(QStringLiteral("X −22,9 м")));

    // While a bunker is dragged it shows what a crew measures for it: its
    // centre's distances from the centre line, with the half, and from the
    // nearer sideline, named. The drag stops it at the top limit: box (102,
    // 50), centre (120, 68), 547.5 and 18 field pixels from the lines, at
    // 1229 px per 45.72 m and 982 px per 36.576 m.
    TFieldFigure* figure = fixture.clickKind(4);
    const QRect box = fieldBoxOf(window, figure);
    figure->imageMouseDown(Qt::LeftButton, 18, 18);
    // The bunker was grabbed at (18, 18), the middle of its 36 pixel box. Viewport (20, 20) is
    // field (120, 60), so the box would start at (102, 42); the limit at y = 50 holds it at (102,
    // 50).
    figure->imageMouseMove(viewport->mapToGlobal(QPoint(20, 20)));
    movePointer(viewport, QPoint(20, 20));
    // Shown where the drag puts it; the layout takes it there at the release.
    const std::optional<QRect> moved = window.fieldTool().draggedBox();
    QVERIFY(moved.has_value());
    QVERIFY(*moved != box);
    QCOMPARE(moved->topLeft(), QPoint(102, 50));
    // A figure's left and top are relative to the viewport, so the scroll position is added to get
    // its place on the field.
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()) + QPoint(100, 40), QPoint(102, 50));
    QCOMPARE(window.positionLbl->text(),
             QStringLiteral("20,4\u00a0м лев. · 0,7\u00a0м от верхней"));
    figure->imageMouseUp(Qt::LeftButton);
    QCOMPARE(fieldBoxOf(window, figure).topLeft(), QPoint(102, 50));

    // The readout comes first: with a long text beside it in a narrow
    // window the crew's numbers for the selected bunker stay whole, and the
    // status text is cut before them, whole in the tooltip.
    window.resize(TmainForm::minimumWindowSize);
    const QString longText =
        QStringLiteral("Обновление: Ошибка подключения к интернету для получения обновлений");
    window.setStatusLabel(longText);
    QVERIFY(window.positionLbl->isVisible());
    // Either wording is accepted, since which one fits depends on the width of the font in use.
    // The check after it makes sure that the chosen one is not cut off.
    const QStringList crewForms{QStringLiteral("20,4\u00a0м лев. · 0,7\u00a0м от верхней"),
                                QStringLiteral("20,4 лев. · 0,7 верх.\u00a0м")};
    QVERIFY2(crewForms.contains(window.positionLbl->text()), qPrintable(window.positionLbl->text()));
    QVERIFY(window.positionLbl->fontMetrics().horizontalAdvance(window.positionLbl->text()) <=
            window.positionLbl->width());
    QVERIFY(window.statusLabel->geometry().right() < window.positionLbl->x());
    QVERIFY(window.statusLabel->isElided());
    // Shortening affects the drawing alone: text() must still return the whole string.
    QCOMPARE(window.statusLabel->text(), longText);
    QCOMPARE(window.statusLabel->toolTip(), longText);
}

void MainWindowTest::toolbarButtonsNameTheirKinds() {
    MainWindowFixture fixture;
    // A set drops repeats, so 18 entries at the end prove that no two buttons share a tooltip.
    QSet<QString> tips;
    for (QToolButton* button : fixture.window().figureButtons) {
        const auto code =
            FigureCatalogue::codeForKindNumber(button->property("kindNumber").toInt());
        // Must come before the code is dereferenced below, as an empty optional has no value to
        // read.
        QVERIFY(code.has_value());
        QVERIFY2(button->toolTip().endsWith(QStringLiteral(" (") + *code + QStringLiteral(")")),
                 qPrintable(button->toolTip()));
        tips.insert(button->toolTip());
    }
    QCOMPARE(tips.size(), 18);
    QVERIFY(tips.contains(QStringLiteral("Малый дорито (SD)")));
}

void MainWindowTest::toolbarScrollsWhenNarrow() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFiguresScroller* strip = window.figuresScroller;
    // At the initial size the strip is 862 - 81 = 781 wide, narrower than the bar.
    QCOMPARE(strip->width(), 781);
    // Both arrows stay in their places; the one that has nothing more to
    // show is disabled, never hidden.
    QVERIFY(!strip->leftArrow()->isHidden());
    QVERIFY(!strip->leftArrow()->isEnabled());
    QVERIFY(strip->rightArrow()->isEnabled());
    QCOMPARE(strip->rightArrow()->width(), TFiguresScroller::arrowWidth);
    strip->rightArrow()->click();
    QVERIFY(strip->offset() > 0);
    QVERIFY(strip->leftArrow()->isEnabled());
    // Scrolling moves the whole bar to the left inside the strip, so its x is the negative of the
    // offset.
    QCOMPARE(window.figuresBar->x(), -strip->offset());
    // Clicks past the end, with the real pointer, land on the arrow and
    // never on the toolbar button beneath it.
    const QPoint onArrow = strip->rightArrow()->geometry().center();
    for (int i = 0; i < 20; ++i) {
        // The widget under the point is looked up anew for each click. If the arrow vanished at
        // the end of the bar, the click would reach a figure button and add a figure, which the
        // check for an empty field below would reveal.
        QTest::mouseClick(strip->childAt(onArrow), Qt::LeftButton);
    }
    QCOMPARE(strip->offset(), 1170 - 781);
    QVERIFY(!strip->rightArrow()->isHidden());
    QVERIFY(!strip->rightArrow()->isEnabled());
    QCOMPARE(strip->childAt(onArrow), strip->rightArrow());
    QVERIFY(window.fieldFigures.isEmpty());

    // Wide enough for the whole bar: no arrows at all.
    window.resize(1170 + 81 + 4, 615);
    // The work area is now 1255 - 4 = 1251 wide and the strip 1251 - 81 = 1170, exactly the bar's
    // width. The offset of 389 left by the clicks has to fall back to 0, or part of the bar would
    // stay out of reach with no arrow to bring it back.
    QCOMPARE(strip->offset(), 0);
    QVERIFY(strip->leftArrow()->isHidden());
    QVERIFY(strip->rightArrow()->isHidden());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
