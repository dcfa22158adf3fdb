/*
 * Checks how figures are placed on the field, dragged, turned, named, deleted, stacked and drawn.
 * A typical test builds a fresh MainWindowFixture, adds figures through clickKind, sends mouse
 * events to the scroll box's viewport or clicks a button object, and then compares the figure's
 * geometry, the window's figure list and the texts of its counters. Tests of drawing skip the
 * window: they paint a label or picture item into a QImage and compare it pixel by pixel with a
 * reference painted by plain QPainter calls. No state passes from one test to the next, and the
 * random backgrounds use fixed seeds, so a failing run can be repeated. Figure positions are in
 * viewport coordinates; adding the scroll offset gives the place on the field.
 */
#include "app/mainUnit.h"
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/panels/TToolsPanel.h"
#include "field/TField.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFigureLabel.h"
#include "field/TImageItem.h"
#include "field/pictures/PictureRoutines.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// The viewport point at (dx, dy) inside the figure's picture.
QPoint pointOn(TFieldFigure* figure, int dx, int dy) {
    return pointOnFigure(figure, QPoint(dx, dy));
}

// Takes the spots found by opaqueSpot and clearSpot as they are, since those are offsets from the
// picture's top left corner and not viewport points.
QPoint pointOn(TFieldFigure* figure, QPoint local) {
    return pointOnFigure(figure, local);
}

// Presses need such a spot: a press on a see-through pixel falls through to whatever lies beneath,
// as pressesGoToWhatIsSeen checks, so a press on a fixed offset could miss the figure.
QPoint opaqueSpot(TFieldFigure* figure) {
    return opaqueSpotOf(figure);
}

// A point of the figure's control where its picture shows nothing.
QPoint clearSpot(TFieldFigure* figure) {
    // Reads the picture as it is shown, after turning and scaling, so the spot is valid for the
    // figure's present size. It has to be looked up again after a turn.
    const QImage& image = figure->imageControl()->shownImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) {
                return QPoint(x, y);
            }
        }
    }
    // No pixel had alpha 0. The point lies outside the picture, so a caller must check for it
    // before using the spot, as pressesGoToWhatIsSeen does with corner.x() >= 0.
    return QPoint(-1, -1);
}

// The halves are whole-number divisions, so a control 20 wide at left 100 gives x = 110. The
// result is in the same viewport coordinates as left() and top(), ready for hoverTo.
QPoint centreOf(const TFieldControl* control) {
    return QPoint(control->left() + control->width() / 2, control->top() + control->height() / 2);
}

// Builds the move by hand with no button held, so it counts as hovering and not as dragging.
// sendEvent delivers it before returning, which lets the caller check the buttons' visibility on
// the next line without waiting.
void hoverTo(QWidget* viewport, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

// Builds a fully opaque picture whose colours change with both x and y, so that a shifted,
// mirrored or wrongly scaled copy compares as different. A picture of one flat colour would hide
// such errors.
TPNGObject solidPicture(int width, int height) {
    TPNGObject picture = TPNGObject::createBlank(PngColorType::RGBA, 8, width, height);
    for (int y = 0; y < height; ++y) {
        // Colour and alpha are held in separate rows: three bytes a pixel in one, a single byte in
        // the other. Hence the index 3 * x for colour and plain x for alpha.
        quint8* rgb = picture.scanline(y);
        quint8* alpha = picture.alphaScanline(y);
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low eight bits, so large values wrap: x = 10, y = 4 gives 70, 20,
            // 42, while x = 37 gives 259, stored as 3. That does no harm, as the bytes need only
            // vary and be repeatable.
            rgb[3 * x] = static_cast<quint8>(x * 7);
            rgb[3 * x + 1] = static_cast<quint8>(y * 5);
            rgb[3 * x + 2] = static_cast<quint8>((x + y) * 3);
            alpha[x] = 255;
        }
    }
    return picture;
}

// The picture a figure shows after `turns` single steps from its source.
TPNGObject expectedShown(const TPNGObject& source, int step, int side) {
    // Works on a copy of the full-size source, turning first and scaling last. A figure matches
    // this only if it starts again from its source at each turn; turning the picture already shown
    // would add up resampling losses.
    TPNGObject picture = source;
    // Step 0 skips the turn altogether, so the reference is the source merely scaled. Step 1 turns
    // by 45 degrees and step 2 by 90.
    if (step > 0) {
        RotatePicture(picture, step * 45.0L);
    }
    ScalePicture(picture, side, side);
    return picture;
}

} // namespace

// Qt Test runs the private slots as tests, in the order of their declaration. A slot whose name
// ends in _data is not a test itself: it fills the table for the slot of the same name without the
// ending, which then runs once per row. A new table must keep to that naming, and its rows must
// give values in the order and types of the addColumn calls.
class FieldFiguresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFigureIsCentredInTheVisibleField_data();
    void newFigureIsCentredInTheVisibleField();
    void fieldHoldsAtMost512Figures();
    void figureThatCannotBeSetUpIsReported();
    void deletingOneKeepsTheOthersInOrder();
    void deleteAllClearsTheField();
    void dragStaysInsideThePlayingArea_data();
    void dragStaysInsideThePlayingArea();
    void turningKeepsTheBoxCentred();
    void turnStepsWrapAroundAtEight();
    void rightPressTurnsAndMiddlePressDeletes();
    void buttonsShowWhilePointerIsOverTheFigure();
    void pointerFromPictureOntoDeleteButtonDeletes();
    void setSizeNeverEnlarges_data();
    void setSizeNeverEnlarges();
    void namesAreUniqueIdentifiers();
    void accessorsKeepTheirSentinels();
    void failuresCarryTheirTexts();
    void controlsStackInCreationOrder();
    void dragNearAnEdgeScrollsTheField();
    void pressesGoToWhatIsSeen_data();
    void pressesGoToWhatIsSeen();
    void pictureControlReportsEnterAndLeaveOnce();
    void fieldRefusesPicturesItCannotShow();
    void newFiguresTakeTheLabelSwitch();
    void labelsDrawTheTextsOwnPixels_data();
    void labelsDrawTheTextsOwnPixels();
    void picturesKeepTheirPixelsWhereverDrawn_data();
    void picturesKeepTheirPixelsWhereverDrawn();
    void selectedPictureShowsItsOutlineOnly_data();
    void selectedPictureShowsItsOutlineOnly();
};

void FieldFiguresTest::newFigureIsCentredInTheVisibleField_data() {
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("viewportPos");
    QTest::addColumn<QSize>("size");
    // The expected place is half the room left over, rounded down: (849 - 36) / 2 = 406 and (465 -
    // 36) / 2 = 214. Scroll does not enter into it, so the unscrolled row below expects the same
    // point.
    QTest::newRow("C scrolled") << QPoint(200, 100) << 4 << QPoint(406, 214) << QSize(36, 36);
    QTest::newRow("C unscrolled") << QPoint(0, 0) << 4 << QPoint(406, 214) << QSize(36, 36);
    QTest::newRow("GM scrolled") << QPoint(200, 100) << 12 << QPoint(340, 148) << QSize(168, 168);
    // An odd size leaves even room in this area: (849 - 29) / 2 = 410 and (465 - 29) / 2 = 218,
    // with nothing to round.
    QTest::newRow("Tr odd size") << QPoint(13, 7) << 5 << QPoint(410, 218) << QSize(29, 29);
}

void FieldFiguresTest::newFigureIsCentredInTheVisibleField() {
    QFETCH(QPoint, scroll);
    QFETCH(int, kind);
    QFETCH(QPoint, viewportPos);
    QFETCH(QSize, size);
    MainWindowFixture fixture;
    // Must come before the figure is made, because the expected positions are worked out for
    // exactly this area.
    fixture.setFieldAreaSize(QSize(849, 465));
    TmainForm& window = fixture.window();
    // The area beside its rulers, where the field scrolls.
    QCOMPARE(window.scrollBox->size(), QSize(849, 465) + fixture.rulerSpace());
    QCOMPARE(window.scrollBox->fieldAreaSize(), QSize(849, 465));
    window.scrollBox->setScrollX(scroll.x());
    window.scrollBox->setScrollY(scroll.y());
    // Reading the scroll back makes sure the field accepted it unclamped. Otherwise the scene
    // position checked below would be off by an amount that has nothing to do with centring.
    QCOMPARE(QPoint(window.scrollBox->scrollX(), window.scrollBox->scrollY()), scroll);

    TFieldFigure* figure = fixture.clickKind(kind);
    QVERIFY(figure);
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()), viewportPos);
    QCOMPARE(QSize(figure->figureWidth(), figure->figureHeight()), size);
    QCOMPARE(figure->rotationStep(), quint8(0));
    // Field position = viewport position + scroll: the picture item sits there in the scene.
    QCOMPARE(figure->imageControl()->pos(), QPointF(viewportPos + scroll));
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 1"));
    QCOMPARE(childNamed<QLabel>(window.popupPnlInside, "FiguresCounterLbl")->text(),
             QStringLiteral(" 1"));
}

void FieldFiguresTest::fieldHoldsAtMost512Figures() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    for (int i = 0; i < TmainForm::maxFigures; ++i) {
        // Alternates between kinds 5 and 6. The check inside the loop makes a failure show at the
        // figure that could not be placed, not just in the final count.
        QVERIFY(fixture.clickKind(5 + i % 2));
    }
    QCOMPARE(window.fieldFigures.size(), 512);
    // Over the limit, the click yields no figure and the list keeps its size. createFieldFigure
    // called directly returns null and does not throw, so a caller has to test its result.
    QVERIFY(!fixture.clickKind(4));
    QCOMPARE(window.fieldFigures.size(), 512);
    QVERIFY(window.createFieldFigure() == nullptr);
    QCOMPARE(childNamed<QLabel>(window.popupPnlInside, "FiguresCounterLbl")->text(),
             QStringLiteral(" 512"));
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 512"));
    // Reaching the limit is not an error: nothing is reported, in contrast to a figure that cannot
    // be set up.
    QVERIFY(fixture.errors.isEmpty());
}

void FieldFiguresTest::figureThatCannotBeSetUpIsReported() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* first = fixture.clickKind(4);
    QVERIFY(first);
    // Without a delete button picture a new figure cannot be set up.
    window.deleteButtonImage = QImage();
    QToolButton* brick = window.figureButtons.first();
    // The click path catches the failure and reports its text, which the fixture collects in
    // errors. The direct call further down lets the same failure out as an AppError.
    brick->click();

    QCOMPARE(fixture.errors, QStringList{QStringLiteral("Error try create Field Figure :(")});
    // The new figure stays in the list, not loaded and nowhere counted.
    QCOMPARE(window.fieldFigures.size(), 2);
    QCOMPARE(window.fieldFigures.first(), first);
    TFieldFigure* failed = window.fieldFigures.last();
    QVERIFY(failed != nullptr);
    QVERIFY(!failed->isLoaded());
    QCOMPARE(childNamed<QLabel>(window.popupPnlInside, "FiguresCounterLbl")->text(),
             QStringLiteral(" 1"));
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 1"));

    // Called directly it fails with the same text.
    try {
        window.createFieldFigure();
        QFAIL("the figure was set up");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Error try create Field Figure :("));
    }
    // Three entries: the good figure, the one from the failed click and the one from the failed
    // direct call. Code that walks fieldFigures must therefore expect figures for which isLoaded()
    // is false.
    QCOMPARE(window.fieldFigures.size(), 3);
}

void FieldFiguresTest::deletingOneKeepsTheOthersInOrder() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QList<TFieldFigure*> placed;
    for (int kind : {1, 4, 9, 12, 17}) {
        placed.append(fixture.clickKind(kind));
    }
    // QPointer turns null when its object is destroyed, which lets the test see the moment of
    // deletion without touching freed memory. The picture is watched as well, because it has to go
    // together with its figure.
    QPointer<TFieldFigure> third = placed.at(2);
    QPointer<TFieldImage> thirdPicture = third->imageControl();
    // Calls the button directly. All five figures were placed at the centre and lie over one
    // another, so a click by position could reach a different one.
    third->deleteButton()->click();

    const QList<TFieldFigure*> expected{placed[0], placed[1], placed[3], placed[4]};
    // The list and both counters change within the click itself, while the object lives on. The
    // button belongs to the figure being deleted, so destroying it at once would pull the sender
    // away in the middle of its own click.
    QCOMPARE(window.fieldFigures, expected);
    QCOMPARE(childNamed<QLabel>(window.popupPnlInside, "FiguresCounterLbl")->text(),
             QStringLiteral(" 4"));
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 4"));
    // Still alive until the click has been handled.
    QVERIFY(third);
    QVERIFY(thirdPicture);
    // Runs the deletion that the click left pending. The raw pointer placed[2] dangles from here
    // on and must not be used.
    deliverPostedEvents();
    QVERIFY(!third);
    QVERIFY(!thirdPicture);
}

void FieldFiguresTest::deleteAllClearsTheField() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.showToolsPanel(true);
    // With no figures on the field the call changes nothing that can be seen: the panel stays open
    // and the status line keeps its text. Below, with two figures, the same command closes the
    // panel and writes a count.
    window.deleteAllFiguresClick();
    QVERIFY(window.popupPnlInside->isVisible());
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Готово"));

    QPointer<TFieldFigure> first = fixture.clickKind(2);
    QPointer<TFieldFigure> second = fixture.clickKind(3);
    childNamed<TPNGButton>(window.popupPnlInside, "clearFieldBtn")->click();
    // Clearing the whole field destroys the figures at once, so no posted events are delivered
    // before this check. The clicked button sits on the panel and not on a figure, so it outlives
    // them.
    QVERIFY(!first);
    QVERIFY(!second);
    QVERIFY(window.fieldFigures.isEmpty());
    QVERIFY(!window.popupPnlInside->isVisible());
    QCOMPARE(childNamed<QLabel>(window.popupPnlInside, "FiguresCounterLbl")->text(),
             QStringLiteral(" 0"));
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 0"));
}

// The limits on the field are 53 at the left, 50 at the top, 1282 at the right and 1032 at the
// bottom. A figure 68 wide therefore stops at left = 1282 - 68 = 1214 and, being 68 high, at top =
// 1032 - 68 = 964.
void FieldFiguresTest::dragStaysInsideThePlayingArea_data() {
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<int>("width"); // 0: the kind's own 68
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside") << QPoint(0, 0) << 0 << QPoint(300, 200) << QPoint(300, 200);
    QTest::newRow("left edge") << QPoint(0, 0) << 0 << QPoint(10, 200) << QPoint(53, 200);
    QTest::newRow("exactly at left limit") << QPoint(0, 0) << 0 << QPoint(53, 50) << QPoint(53, 50);
    QTest::newRow("top edge") << QPoint(0, 0) << 0 << QPoint(300, -40) << QPoint(300, 50);
    QTest::newRow("right edge") << QPoint(0, 0) << 0 << QPoint(1500, 200) << QPoint(1214, 200);
    QTest::newRow("bottom edge") << QPoint(0, 0) << 0 << QPoint(300, 1200) << QPoint(300, 964);
    QTest::newRow("corner") << QPoint(0, 0) << 0 << QPoint(-500, 2000) << QPoint(53, 964);
    // The limits belong to the field, so in viewport coordinates they move against the scroll:
    // 1214 - 200 = 1014 here, and in the next row 53 - 200 = -147 and 50 - 100 = -50.
    QTest::newRow("scrolled right edge")
        << QPoint(200, 100) << 0 << QPoint(1500, 300) << QPoint(1014, 300);
    QTest::newRow("scrolled left edge")
        << QPoint(200, 100) << 0 << QPoint(-300, -300) << QPoint(-147, -50);
    QTest::newRow("scrolled bottom edge")
        << QPoint(200, 100) << 0 << QPoint(100, 1000) << QPoint(100, 864);
    // A figure 1250 wide has its right limit at left = 1282 - 1250 = 32, which is less than the
    // left limit of 53. At 20 its right edge is at 1270, still inside, so the left limit applies
    // and gives 53.
    QTest::newRow("too wide, before the right limit")
        << QPoint(0, 0) << 1250 << QPoint(20, 200) << QPoint(53, 200);
    // At 40 the right edge would be at 1290, past 1282, so the figure goes to 32 and is not pushed
    // back to 53. The right limit decides when both are broken; swapping the two checks or
    // applying both in turn would change this row.
    QTest::newRow("too wide, past the right limit")
        << QPoint(0, 0) << 1250 << QPoint(40, 200) << QPoint(32, 200);
}

void FieldFiguresTest::dragStaysInsideThePlayingArea() {
    QFETCH(QPoint, scroll);
    QFETCH(int, width);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* figure = fixture.clickKind(1);
    window.scrollBox->setScrollX(scroll.x());
    window.scrollBox->setScrollY(scroll.y());
    if (width > 0) {
        figure->figureWidth(width);
    }
    QWidget* viewport = window.scrollBox->viewport();
    // Found after the width has been set, as scaling changes which pixels are opaque. This offset
    // stays under the pointer for the whole drag.
    const QPoint grab = opaqueSpot(figure);
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointOn(figure, grab.x(), grab.y()));
    QVERIFY(figure->isDragging());
    // The pointer goes to the wanted corner plus the grab offset, because dragging keeps the
    // grabbed pixel under the pointer. Without the offset the figure would end up that much too
    // far left and up.
    QTest::mouseMove(viewport, wanted + grab);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, wanted + grab);
    QVERIFY(!figure->isDragging());
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()), expected);
    // The label and the buttons follow the picture.
    QCOMPARE(figure->labelControl()->top(), expected.y() + figure->figureHeight());
    QCOMPARE(figure->rotateButton()->left(), expected.x() + figure->figureWidth());
}

void FieldFiguresTest::turningKeepsTheBoxCentred() {
    MainWindowFixture fixture;
    TFieldFigure* figure = fixture.clickKind(1); // "Br": 68 x 68 from a 185 x 185 picture
    const QPoint start(figure->figureLeft(), figure->figureTop());
    // A copy taken before the first turn, so that the expected pictures do not depend on what
    // turning does to the figure.
    const TPNGObject source = figure->sourcePicture;
    QCOMPARE(source.width(), 185);

    figure->rotateButton()->click();
    QCOMPARE(figure->rotationStep(), quint8(1));
    // A square turned by 45 degrees needs a box larger by the square root of 2: 68 * 1.414 is
    // about 96. Half of the growth, (96 - 68) / 2 = 14, comes off left and top, which keeps the
    // centre in place.
    QCOMPARE(QSize(figure->figureWidth(), figure->figureHeight()), QSize(96, 96));
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()), start - QPoint(14, 14));
    QVERIFY(figure->imageControl()->picture() == expectedShown(source, 1, 96));

    figure->rotateButton()->click();
    QCOMPARE(figure->rotationStep(), quint8(2));
    // A quarter turn fits the original box again, so size and position return exactly. A rounding
    // error in the shift would show here as a figure creeping across the field.
    QCOMPARE(QSize(figure->figureWidth(), figure->figureHeight()), QSize(68, 68));
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()), start);
    QVERIFY(figure->imageControl()->picture() == expectedShown(source, 2, 68));

    // Six more clicks complete the circle. The last one makes step 8, which reads back as 0, and
    // the picture must equal the untouched source scaled to 68, with no trace of the seven turns
    // before it.
    for (int step = 3; step <= 8; ++step) {
        figure->rotateButton()->click();
        QCOMPARE(int(figure->rotationStep()), step % 8);
    }
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()), start);
    QCOMPARE(QSize(figure->figureWidth(), figure->figureHeight()), QSize(68, 68));
    QVERIFY(figure->imageControl()->picture() == expectedShown(source, 0, 68));
}

void FieldFiguresTest::turnStepsWrapAroundAtEight() {
    MainWindowFixture fixture;
    TFieldFigure* figure = fixture.clickKind(9);
    const QPoint start(figure->figureLeft(), figure->figureTop());
    // The setter returns the value it was given, 8, while the stored step is 0. Code that needs
    // the real step must read it again without an argument.
    QCOMPARE(figure->rotationStep(8), quint8(8));
    QCOMPARE(figure->rotationStep(), quint8(0));
    QCOMPARE(figure->figureWidth(), 72);
    figure->rotateBy(6);
    QCOMPARE(figure->rotationStep(), quint8(6));
    // Wrapping is a reset and not a remainder: 6 + 3 = 9 gives 0, where 9 % 8 would give 1. Single
    // steps cannot show the difference, since 8 becomes 0 either way.
    figure->rotateBy(3); // 9 wraps to 0, not to 1
    QCOMPARE(figure->rotationStep(), quint8(0));
    QCOMPARE(QPoint(figure->figureLeft(), figure->figureTop()), start);
    QVERIFY(figure->imageControl()->picture() == expectedShown(figure->sourcePicture, 0, 72));
}

void FieldFiguresTest::rightPressTurnsAndMiddlePressDeletes() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* turned = fixture.clickKind(12);
    QPointer<TFieldFigure> doomed = fixture.clickKind(4);
    // Both figures start at the centre, and the smaller one, created later, lies over the larger.
    // Moving it aside gives each a spot where a press reaches it alone.
    doomed->figureLeft(100);
    QWidget* viewport = window.scrollBox->viewport();

    QTest::mousePress(viewport, Qt::RightButton, {}, pointOn(turned, opaqueSpot(turned)));
    // The press has already turned the figure, so the spot is looked up again in the new picture.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, pointOn(turned, opaqueSpot(turned)));
    QCOMPARE(turned->rotationStep(), quint8(1));
    QVERIFY(!turned->isDragging());

    const QPoint onDoomed = pointOn(doomed, opaqueSpot(doomed));
    QTest::mousePress(viewport, Qt::MiddleButton, {}, onDoomed);
    // Checked between press and release: the middle button deletes on the press. The release that
    // follows then arrives when the figure is out of the list but its object is still waiting for
    // deletion.
    QCOMPARE(window.fieldFigures, QList<TFieldFigure*>{turned});
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, onDoomed);
    deliverPostedEvents();
    QVERIFY(!doomed);
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество фигур: 1"));
}

void FieldFiguresTest::buttonsShowWhilePointerIsOverTheFigure() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* figure = fixture.clickKind(9);
    QWidget* viewport = window.scrollBox->viewport();
    QVERIFY(!figure->rotateButton()->isVisible());
    QVERIFY(!figure->deleteButton()->isVisible());

    hoverTo(viewport, pointOn(figure, 20, 20));
    QVERIFY(figure->rotateButton()->isVisible());
    QVERIFY(figure->deleteButton()->isVisible());

    // The button starts at the picture's right edge, so the pointer has left the picture by now.
    // If leaving the picture hid the buttons, they could not be reached with the mouse.
    hoverTo(viewport, centreOf(figure->rotateButton()));
    QVERIFY(figure->rotateButton()->isVisible());

    // Above and to the left of the box, clear of the picture, of the buttons at its right and of
    // the label beneath it.
    hoverTo(viewport, pointOn(figure, -30, -30));
    QVERIFY(!figure->rotateButton()->isVisible());
    QVERIFY(!figure->deleteButton()->isVisible());
}

void FieldFiguresTest::pointerFromPictureOntoDeleteButtonDeletes() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    QPointer<TFieldFigure> figure = fixture.clickKind(10);
    QWidget* viewport = window.scrollBox->viewport();
    // Near the right edge, just below the middle, so that the next move crosses from the picture
    // to the delete button as a hand would, and the click comes only after the hover has shown it.
    hoverTo(viewport, pointOn(figure, figure->figureWidth() - 2, figure->figureHeight() / 2 + 4));
    const QPoint onDelete = centreOf(figure->deleteButton());
    hoverTo(viewport, onDelete);
    QVERIFY(figure->deleteButton()->isVisible());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onDelete);
    QVERIFY(window.fieldFigures.isEmpty());
    deliverPostedEvents();
    QVERIFY(!figure);
}

// A picture is scaled only if it is no smaller than the request in both directions. At 60 x 200 it
// is too narrow for 68 x 68, and at 200 x 50 too low for 100 x 100, so both keep their full size
// and not just the short side.
void FieldFiguresTest::setSizeNeverEnlarges_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("smaller both ways") << QSize(200, 200) << QSize(68, 68) << QSize(68, 68);
    QTest::newRow("narrow picture") << QSize(60, 200) << QSize(68, 68) << QSize(60, 200);
    QTest::newRow("same size") << QSize(68, 68) << QSize(68, 68) << QSize(68, 68);
    QTest::newRow("larger") << QSize(50, 40) << QSize(300, 300) << QSize(50, 40);
    QTest::newRow("wider only") << QSize(200, 50) << QSize(100, 100) << QSize(200, 50);
}

void FieldFiguresTest::setSizeNeverEnlarges() {
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Built directly so that the picture's size can be chosen freely. It is declared after the
    // fixture and so destroyed before it, which keeps the window and the scroll box alive for as
    // long as the figure uses them.
    TFieldFigure figure(window.scrollBox, window.fieldImage, &window);
    const TPNGObject picture = solidPicture(pictureSize.width(), pictureSize.height());
    QVERIFY(figure.loadFromPicture(picture));
    figure.setSize(static_cast<quint16>(requested.width()),
                   static_cast<quint16>(requested.height()), true);
    // The request is remembered even if it is not carried out: a 50 x 40 picture asked for 300
    // stays 50 x 40 but reports 300.
    QCOMPARE(figure.nominalSize(), quint16(requested.width()));
    QCOMPARE(QSize(figure.figureWidth(), figure.figureHeight()), expected);
    TPNGObject shown = picture;
    // When the size stays, the picture must be identical to the loaded one. Resampling to the same
    // size is left out here so that the reference is the loaded picture itself.
    if (expected != pictureSize) {
        ScalePicture(shown, expected.width(), expected.height());
    }
    QVERIFY(figure.imageControl()->picture() == shown);
    // The full-size picture is kept whatever is shown.
    QVERIFY(figure.sourcePicture == picture);
}

void FieldFiguresTest::namesAreUniqueIdentifiers() {
    MainWindowFixture fixture;
    TFieldFigure* first = fixture.clickKind(1);
    TFieldFigure* second = fixture.clickKind(1);
    // The fixed word followed by exactly eight lower-case letters or digits. It starts with a
    // letter, so a generated name also passes the rule that setting a name enforces below.
    const QRegularExpression pattern(QStringLiteral("^FieldFigure[a-z0-9]{8}$"));
    QVERIFY(pattern.match(first->figureName()).hasMatch());
    QVERIFY(pattern.match(second->figureName()).hasMatch());
    QVERIFY(first->figureName() != second->figureName());
    QCOMPARE(first->labelControl()->name(), first->figureName() + QStringLiteral("Lbl"));

    // An empty string only asks for the name and changes nothing. Renaming below also renames the
    // label, which keeps the figure's name plus "Lbl".
    QCOMPARE(first->figureName(QString()), first->figureName());
    first->figureName(QStringLiteral("Bunker_1"));
    QCOMPARE(first->figureName(), QStringLiteral("Bunker_1"));
    QCOMPARE(first->labelControl()->name(), QStringLiteral("Bunker_1Lbl"));

    const QString before = second->figureName();
    // Refused in turn for a leading digit, for a space and for being the first figure's name
    // already. Each refusal throws and must leave the old name in place, which is checked after
    // every attempt.
    for (const QString& bad :
         {QStringLiteral("1abc"), QStringLiteral("with space"), QStringLiteral("Bunker_1")}) {
        bool refused = false;
        try {
            second->figureName(bad);
        } catch (const AppError&) {
            refused = true;
        }
        QVERIFY2(refused, qPrintable(bad));
        QCOMPARE(second->figureName(), before);
    }
}

void FieldFiguresTest::accessorsKeepTheirSentinels() {
    MainWindowFixture fixture;
    TFieldFigure* figure = fixture.clickKind(4);
    const int left = figure->figureLeft();
    // For left and top, -1 means read and not move. The number therefore cannot be used to place a
    // figure at -1 through these calls.
    QCOMPARE(figure->figureLeft(-1), left);
    QCOMPARE(figure->figureTop(-1), figure->figureTop());
    QCOMPARE(figure->figureCaption(QString()), QStringLiteral("C"));

    const int labelLeft = figure->labelControl()->left();
    const int labelWidth = figure->labelControl()->width();
    QCOMPARE(figure->figureCaption(QStringLiteral("GMZ")), QStringLiteral("GMZ"));
    QVERIFY(figure->labelControl()->width() > labelWidth);
    QCOMPARE(figure->labelControl()->left(), labelLeft); // re-centred only at the next move
    // Setting left to its present value does not move the figure but still lays out its label and
    // buttons, so this is the way to centre the label after a change of caption.
    figure->figureLeft(left);
    QCOMPARE(figure->labelControl()->left(),
             left + figure->figureWidth() / 2 - figure->labelControl()->width() / 2);
    QCOMPARE(figure->labelControl()->top(), figure->figureTop() + figure->figureHeight());
    QCOMPARE(figure->rotateButton()->top(), figure->figureTop() + figure->figureHeight() / 2 -
                                                figure->rotateButton()->height() / 2);
    // The two buttons meet without a gap: rotate is centred on the picture's middle and so ends
    // half a button below it, which is where delete starts, given equal heights.
    QCOMPARE(figure->deleteButton()->top(), figure->figureTop() + figure->figureHeight() / 2 +
                                                figure->deleteButton()->height() / 2);
    QCOMPARE(figure->rotateButton()->width(), 20); // the 18 x 18 picture plus 2

    const TPNGObject rotatePicture = figure->rotateButton()->picture();
    const TPNGObject deletePicture = figure->deleteButton()->picture();
    // The number 2 selects neither button, so the call is ignored: both keep their pictures and
    // nothing is thrown.
    figure->setButtonImage(2, solidPicture(5, 5));
    QVERIFY(figure->rotateButton()->picture() == rotatePicture);
    QVERIFY(figure->deleteButton()->picture() == deletePicture);
}

void FieldFiguresTest::failuresCarryTheirTexts() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Gives back an AppError's text, or an empty string if the action went through, so a missing
    // failure shows up as a plain difference of texts. Exceptions of other types are not caught
    // and fail the test.
    const auto messageOf = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const AppError& e) {
            return e.text();
        }
        return QString();
    };
    TFieldFigure unloaded(window.scrollBox, window.fieldImage, &window);
    QCOMPARE(messageOf([&] { unloaded.setSize(10, 10, true); }),
             QStringLiteral("Image not loaded"));
    QCOMPARE(messageOf([&] { unloaded.loadFromFile(QStringLiteral("/tmp/picture.jpg")); }),
             QStringLiteral("Error try loading Image (/tmp/picture.jpg)"));
    QCOMPARE(messageOf([&] { unloaded.loadFromFile(QStringLiteral("/nowhere/missing.PNG")); }),
             QStringLiteral("Error try loading Image (/nowhere/missing.PNG)"));
    QVERIFY(!unloaded.isLoaded());

    TFieldFigure loaded(window.scrollBox, window.fieldImage, &window);
    QVERIFY(loaded.loadFromPicture(solidPicture(30, 30)));
    // A figure takes a picture once. The second load returns false instead of throwing, and the
    // first picture stays: the width is still 30 and not 50.
    QVERIFY(!loaded.loadFromPicture(solidPicture(50, 50)));
    QCOMPARE(loaded.figureWidth(), 30);
}

void FieldFiguresTest::dragNearAnEdgeScrollsTheField() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldView* area = window.scrollBox;
    TFieldFigure* figure = fixture.clickKind(1);
    QWidget* viewport = area->viewport();
    const QPoint grab = opaqueSpot(figure);
    const QPoint start = pointOn(figure, grab);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Held still close to the right edge: the field keeps scrolling.
    const QPoint nearRight(viewport->width() - 5, start.y());
    // The cursor itself is moved as well as the event being sent, so the pointer's position is the
    // same whether it is taken from the event or asked from the system while the pointer rests.
    QCursor::setPos(viewport->mapToGlobal(nearRight));
    QTest::mouseMove(viewport, nearRight);
    const int before = area->scrollX();
    // Waits while events are handled, up to Qt Test's time limit. No further mouse events are
    // sent, so the 100 pixels can come only from scrolling that goes on by itself.
    QTRY_VERIFY(area->scrollX() >= before + 100);
    // The bunker stays under the pointer.
    QCOMPARE(figure->figureLeft() + grab.x(), nearRight.x());
    QCOMPARE(figure->figureTop() + grab.y(), nearRight.y());
    // Until the field ends; the bunker stops at its limit.
    QTRY_COMPARE(area->scrollX(), area->maxScrollX());
    // Time for a late scroll step to be handled, so that the figure is checked at rest.
    QTest::qWait(50);
    const int limit = TmainForm::fieldSize.width() - TmainForm::playingAreaMargins.right();
    QCOMPARE(figure->figureLeft() + area->scrollX() + figure->figureWidth(), limit);
    // Back in the middle, scrolling stops; so it does when the button goes up.
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    QCursor::setPos(viewport->mapToGlobal(middle));
    QTest::mouseMove(viewport, middle);
    // Moves the scroll off its end. Left at the maximum it could not go further right, and
    // scrolling that wrongly went on would not be noticed.
    area->setScrollX(200);
    QTest::qWait(100);
    QCOMPARE(area->scrollX(), 200);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, middle);
    // Two pixels from the top left corner, where a drag in progress would scroll the field. The
    // button is up, so the scroll has to stay at 200.
    QCursor::setPos(viewport->mapToGlobal(QPoint(2, 2)));
    QTest::qWait(100);
    QCOMPARE(area->scrollX(), 200);
}

void FieldFiguresTest::pressesGoToWhatIsSeen_data() {
    QTest::addColumn<QString>("spot");
    QTest::addColumn<QString>("dragged");
    // The tree lies under the see-through corner of the big M's box.
    QTest::newRow("clear corner over another bunker") << "over the tree"
                                                      << "tree";
    QTest::newRow("opaque pixel") << "on the M"
                                  << "M";
    QTest::newRow("clear pixel over the field") << "clear, nothing beneath"
                                                << "";
}

void FieldFiguresTest::pressesGoToWhatIsSeen() {
    QFETCH(QString, spot);
    QFETCH(QString, dragged);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* tree = fixture.clickKind(5);
    TFieldFigure* gm = fixture.clickKind(12);
    // The M is created after the tree and so lies above it. Its place is fixed first, because the
    // tree's is worked out from it.
    gm->figureLeft(300);
    gm->figureTop(150);
    const QPoint corner = clearSpot(gm);
    QVERIFY(corner.x() >= 0);
    // The tree's opaque middle right under the M's clear corner.
    const QPoint treeMiddle = opaqueSpot(tree);
    // Puts the tree's opaque spot on the M's clear one: the tree's left plus treeMiddle.x() comes
    // to 300 + corner.x(), and likewise for the top. One viewport point then shows the tree
    // through the M.
    tree->figureLeft(300 + corner.x() - treeMiddle.x());
    tree->figureTop(150 + corner.y() - treeMiddle.y());
    QPoint press = pointOn(gm, opaqueSpot(gm));
    if (spot == QStringLiteral("over the tree")) {
        press = pointOn(gm, corner);
    } else if (spot == QStringLiteral("clear, nothing beneath")) {
        // The clear pixel farthest from the tree, in the M's bottom row.
        const QImage& image = gm->imageControl()->shownImage();
        // If the bottom row had no clear pixel, press would stay on the M's opaque spot and the
        // row would fail at the check of gm->isDragging(), so the case cannot pass unnoticed.
        for (int x = image.width() - 1; x >= 0; --x) {
            if (qAlpha(image.pixel(x, image.height() - 1)) == 0) {
                press = pointOn(gm, x, image.height() - 1);
                break;
            }
        }
    }
    QWidget* viewport = window.scrollBox->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    QCOMPARE(tree->isDragging(), dragged == QStringLiteral("tree"));
    QCOMPARE(gm->isDragging(), dragged == QStringLiteral("M"));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, press);
    // Hovering keeps to the box: the M's buttons show over its clear corner.
    hoverTo(viewport, pointOn(gm, corner));
    QVERIFY(gm->rotateButton()->isVisible());
}

void FieldFiguresTest::controlsStackInCreationOrder() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* first = fixture.clickKind(1);
    TFieldFigure* second = fixture.clickKind(1);
    // From bottom to top: the field, then for one figure its picture, rotate button, delete button
    // and label, then the next figure's picture. A later figure thus covers an earlier one
    // entirely, its buttons and label included.
    QVERIFY(window.fieldImage->zValue() < first->imageControl()->zValue());
    QVERIFY(first->imageControl()->zValue() < first->rotateButton()->zValue());
    QVERIFY(first->rotateButton()->zValue() < first->deleteButton()->zValue());
    QVERIFY(first->deleteButton()->zValue() < first->labelControl()->zValue());
    QVERIFY(first->labelControl()->zValue() < second->imageControl()->zValue());
    // Dragging does not change the stacking.
    const qreal before = first->imageControl()->zValue();
    QWidget* viewport = window.scrollBox->viewport();
    const QPoint onFirst = pointOn(first, opaqueSpot(first));
    QTest::mousePress(viewport, Qt::LeftButton, {}, onFirst);
    QTest::mouseMove(viewport, onFirst + QPoint(40, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onFirst);
    QCOMPARE(first->imageControl()->zValue(), before);
}

void FieldFiguresTest::newFiguresTakeTheLabelSwitch() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TFieldFigure* early = fixture.clickKind(3);
    QVERIFY(early->labelControl()->transparent());
    // The switch acts on labels already on the field and is also read when a figure is made. The
    // late figure tests the second part, which updating existing labels alone would not cover.
    childNamed<QCheckBox>(window.popupPnlInside, "figuresHintTransperent")->click(); // cleared
    QVERIFY(!early->labelControl()->transparent());
    TFieldFigure* late = fixture.clickKind(3);
    QVERIFY(!late->labelControl()->transparent());
    childNamed<QCheckBox>(window.popupPnlInside, "figuresHintTransperent")->click(); // ticked again
    QVERIFY(early->labelControl()->transparent());
    QVERIFY(late->labelControl()->transparent());
}

void FieldFiguresTest::pictureControlReportsEnterAndLeaveOnce() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // A control on its own, without a figure listening to it, so the two lists hold just the
    // signals it sends. Like the figures above, it must not outlive the fixture's window.
    TFieldImage control(window.scrollBox);
    control.setPicture(solidPicture(40, 40));
    control.setWidth(40);
    control.setHeight(40);
    control.setLeft(300);
    control.setTop(200);
    QList<TFieldImage*> entered;
    QList<TFieldImage*> left;
    connect(&control, &TFieldImage::onMouseEnter, this,
            [&](TFieldImage* sender) { entered.append(sender); });
    connect(&control, &TFieldImage::onMouseLeave, this,
            [&](TFieldImage* sender) { left.append(sender); });
    QWidget* viewport = window.scrollBox->viewport();
    // The control covers x 300 to 339 and y 200 to 239. The first move enters it, the next two
    // stay inside and must add nothing, and the last one leaves.
    hoverTo(viewport, QPoint(310, 210));
    hoverTo(viewport, QPoint(320, 220));
    hoverTo(viewport, QPoint(330, 230));
    hoverTo(viewport, QPoint(500, 400));
    QCOMPARE(entered, QList<TFieldImage*>{&control});
    QCOMPARE(left, QList<TFieldImage*>{&control});
}

void FieldFiguresTest::fieldRefusesPicturesItCannotShow() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    TImageItem target(window.scrollBox);
    TField field;
    // An empty picture and two colour types the field does not take, palette and grey. They fail
    // with one common text, so the message does not tell the cause.
    for (const TPNGObject& bad :
         {TPNGObject(), TPNGObject::createBlank(PngColorType::Palette, 8, 30, 20),
          TPNGObject::createBlank(PngColorType::Grey, 8, 30, 20)}) {
        // Declared inside the loop so that it is empty for each picture. Otherwise a picture
        // accepted by mistake would pass on the text left by the one before.
        QString message;
        try {
            field.loadField(bad, 13, 10, target);
        } catch (const AppError& e) {
            message = e.text();
        }
        QCOMPARE(message, QStringLiteral("Error try loading Field Picture"));
    }
    // The same field and target are used again after three refusals, so a failed load must leave
    // both fit for use. The picture is stretched to exactly 13 x 10, although 30 x 20 has other
    // proportions.
    QVERIFY(field.loadField(solidPicture(30, 20), 13, 10, target));
    QCOMPARE(QSize(target.width(), target.height()), QSize(13, 10));
    TPNGObject expected = solidPicture(30, 20);
    ScalePicture(expected, 13, 10);
    QVERIFY(target.picture() == expected);
}

// Needs the class declaration only, so test functions can be defined after it. The moc file
// included at the end supplies the code behind Q_OBJECT, which a class declared in a .cpp file
// requires.
QTEST_MAIN(FieldFiguresTest)
void FieldFiguresTest::labelsDrawTheTextsOwnPixels_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<qreal>("pixelRatio"); // the screen's pixels per field pixel
    for (const char* code : {"GMZ", "Br", "TCk", "Xh", "X", "C", "MT"}) {
        for (const qreal zoom : {1.0, 0.44, 2.0}) {
            for (const bool transparent : {true, false}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2%3")
                                             .arg(code)
                                             .arg(zoom)
                                             .arg(transparent ? "" : " on white")))
                    << QString::fromLatin1(code) << zoom << transparent << 1.0;
            }
        }
        // The denser screen is tried only unzoomed and without a background. With the six
        // combinations above, that makes seven rows for each text.
        QTest::newRow(qPrintable(QStringLiteral("%1 on a screen of twice the pixels").arg(code)))
            << QString::fromLatin1(code) << 1.0 << true << 2.0;
    }
}

void FieldFiguresTest::labelsDrawTheTextsOwnPixels() {
    // A label keeps its text drawn beforehand; drawn, it must give exactly
    // what drawing the text afresh gives, at the field's whole-pixel places,
    // zoomed and on a screen of more pixels, over a field of every colour
    // (the glyphs' edges blend with it) and on a screen of either kind.
    QFETCH(QString, code);
    QFETCH(qreal, zoom);
    QFETCH(bool, transparent);
    QFETCH(qreal, pixelRatio);
    TFieldView area;
    TFigureLabel label(&area);
    label.setText(code);
    label.setTransparent(transparent);
    // A fixed seed gives the same field in every run, so a difference found once can be found
    // again.
    QRandomGenerator random(11);
    QImage field(240, 80, QImage::Format_RGB32);
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            field.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    // The two kinds of screen are spread over the transparent and the white rows, so both are
    // covered without doubling the table.
    const QImage::Format screenFormat =
        transparent ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
        // The image is enlarged before its ratio is set: at ratio 2 it has 480 x 160 pixels but
        // still measures 240 x 80 for the painter, so the drawing code below needs no change.
        QImage image = field.scaled(field.size() * pixelRatio).convertToFormat(screenFormat);
        image.setDevicePixelRatio(pixelRatio);
        QPainter painter(&image);
        // The label sits at field pixel (17, 9), and the shift is zoomed with it. At 0.44 that is
        // (7.48, 3.96), a place between screen pixels, where a text drawn beforehand is hardest to
        // match.
        painter.translate(17 * zoom, 9 * zoom);
        painter.scale(zoom, zoom);
        draw(painter);
        return image;
    };
    const QImage shown = drawn([&](QPainter& painter) { label.paint(&painter, nullptr, nullptr); });
    const QImage expected = drawn([&](QPainter& painter) {
        // The background has to come first, since the glyphs' soft edges blend with what is
        // already there: white here, the random field when transparent.
        if (!transparent) {
            painter.fillRect(label.boundingRect(), Qt::white);
        }
        painter.setFont(TFigureLabel::labelFont());
        painter.setPen(Qt::black);
        painter.drawText(label.boundingRect(), Qt::AlignLeft | Qt::AlignTop, code);
    });
    QVERIFY(shown == expected);
}

void FieldFiguresTest::picturesKeepTheirPixelsWhereverDrawn_data() {
    QTest::addColumn<QRect>("opaque");   // inside a 40 x 30 picture; the rest see-through
    QTest::addColumn<QSize>("box");      // the control's size
    QTest::addColumn<QPoint>("faintAt"); // one pixel of alpha 1, or none at (-1, -1)
    QTest::addColumn<int>("alphaFloor"); // the least alpha of the opaque part's pixels
    const QPoint none(-1, -1);
    QTest::newRow("see-through margins") << QRect(7, 5, 20, 12) << QSize(40, 30) << none << 0x20;
    // Alpha 1 can hardly be seen but is not nothing. A single such pixel in the far corner must
    // widen the part drawn from the 20 x 12 block to the picture's edges.
    QTest::newRow("a faint corner pixel")
        << QRect(7, 5, 20, 12) << QSize(40, 30) << QPoint(39, 29) << 0x20;
    QTest::newRow("a faint pixel far left")
        << QRect(30, 20, 5, 5) << QSize(40, 30) << QPoint(0, 2) << 0x20;
    // An empty rectangle has its bottom above its top, so the filling loops do not run and the
    // picture stays clear. Drawing it must leave the field as it was.
    QTest::newRow("wholly see-through") << QRect() << QSize(40, 30) << none << 0x20;
    QTest::newRow("no see-through part") << QRect(0, 0, 40, 30) << QSize(40, 30) << none << 0x20;
    QTest::newRow("box cuts the picture") << QRect(7, 5, 30, 20) << QSize(25, 15) << none << 0x20;
    QTest::newRow("wholly opaque") << QRect(0, 0, 40, 30) << QSize(40, 30) << none << 0xFF;
    QTest::newRow("opaque, box cuts it") << QRect(0, 0, 40, 30) << QSize(25, 15) << none << 0xFF;
    // One faint pixel inside an otherwise opaque picture: it must blend, so the picture may not be
    // copied over the field as if it were opaque throughout.
    QTest::newRow("opaque but one pixel")
        << QRect(0, 0, 40, 30) << QSize(40, 30) << QPoint(20, 10) << 0xFF;
}

// Unzoomed, a picture blends over the field pixel for pixel, whatever part of
// it the control skips as see-through.
void FieldFiguresTest::picturesKeepTheirPixelsWhereverDrawn() {
    QFETCH(QRect, opaque);
    QFETCH(QSize, box);
    QFETCH(QPoint, faintAt);
    QFETCH(int, alphaFloor);
    QRandomGenerator random(5);
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = opaque.top(); y <= opaque.bottom(); ++y) {
        for (int x = opaque.left(); x <= opaque.right(); ++x) {
            // The floor is set into the random alpha by OR: 0x20 keeps it at 32 or more, so the
            // block has no accidental clear pixels, and 0xFF makes it fully opaque.
            image.setPixel(x, y, random.generate() | quint32(alphaFloor) << 24);
        }
    }
    if (faintAt != QPoint(-1, -1)) {
        image.setPixel(faintAt, qRgba(255, 255, 255, 1));
    }
    const TPNGObject picture = TPNGObject::fromQImage(image);
    QImage field(120, 90, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            field.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    TFieldView area;
    TImageItem item(&area);
    item.setPicture(picture);
    item.setWidth(box.width());
    item.setHeight(box.height());
    // Screens are of either kind: with or without an alpha channel.
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
            QImage screen = field.convertToFormat(format);
            QPainter painter(&screen);
            painter.translate(17, 9);
            draw(painter);
            return screen;
        };
        const QImage shown =
            drawn([&](QPainter& painter) { item.paint(&painter, nullptr, nullptr); });
        // The reference draws the whole picture and skips nothing. Its source rectangle is the
        // smaller of box and picture, so a 25 x 15 box shows the top left part at full size and
        // does not shrink the picture.
        const QImage expected = drawn([&](QPainter& painter) {
            painter.drawImage(QPointF(0, 0), picture.toPremultipliedImage(),
                              QRectF(QPointF(0, 0), box.boundedTo(image.size())));
        });
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("screen format %1").arg(format)));
    }
}

void FieldFiguresTest::selectedPictureShowsItsOutlineOnly_data() {
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("screenFormat");
    for (const qreal zoom : {1.0, 0.5, 2.0}) {
        // The shapes are a plain one, a narrow strip and one so small that at zoom 1 it has no
        // inside: the outline then takes up its four pixels.
        for (const QSize box : {QSize(40, 30), QSize(7, 300), QSize(2, 2)}) {
            for (const QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 x %2 at %3, format %4")
                                             .arg(box.width())
                                             .arg(box.height())
                                             .arg(zoom)
                                             .arg(format)))
                    << zoom << box << int(format);
            }
        }
    }
}

// A selected picture shows a one-pixel outline in the selection's blue on
// its box's edge, on the screen's pixels at every zoom, and leaves the rest
// as the picture alone gives it.
void FieldFiguresTest::selectedPictureShowsItsOutlineOnly() {
    QFETCH(qreal, zoom);
    QFETCH(QSize, box);
    QFETCH(int, screenFormat);
    QRandomGenerator random(3);
    QImage image(box, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is random too, so the outline is drawn over clear, faint and solid pixels
            // alike and must look the same on each.
            image.setPixel(x, y, random.generate());
        }
    }
    const TPNGObject picture = TPNGObject::fromQImage(image);
    TFieldView area;
    TFieldImage item(&area);
    item.setPicture(picture);
    item.setWidth(box.width());
    item.setHeight(box.height());
    // Large enough for the biggest case: 300 high at zoom 2 ends at 9 + 600 = 609, and 40 wide
    // ends at 17 + 80 = 97.
    QImage field(120, 700, QImage::Format(screenFormat));
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            field.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    const auto drawn = [&](bool selected) {
        // Both drawings use the same item, so the flag is set on each call. Each starts from a new
        // copy of the field, as painting over the first result would blend the picture twice.
        item.setSelectedFigure(selected);
        QImage screen = field.copy();
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom != 1.0);
        painter.translate(17, 9);
        painter.scale(zoom, zoom);
        item.paint(&painter, nullptr, nullptr);
        return screen;
    };
    const QImage plain = drawn(false);
    const QImage outlined = drawn(true);
    // The box as the screen shows it, rounded outwards to whole pixels. At zoom 0.5 a width of 7
    // covers 17 to 20.5, which becomes the four columns 17 to 20; the outline has to lie on this
    // rectangle's edge.
    const QRect onScreen = QTransform::fromTranslate(17, 9)
                               .scale(zoom, zoom)
                               .mapRect(QRectF(QPointF(0, 0), QSizeF(box)))
                               .toAlignedRect();
    const QRgb blue = qRgb(40, 110, 220);
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            // Inside the rectangle but not inside the one a pixel smaller on each side: that
            // leaves a ring one pixel wide, whatever the zoom.
            const bool edge =
                onScreen.contains(x, y) && !onScreen.adjusted(1, 1, -1, -1).contains(x, y);
            // Off the ring the reference is the unselected drawing and not a separate rendering,
            // so this test judges the outline alone. A tint over the picture or a stray pixel
            // outside the box would fail it.
            const QRgb want = edge ? blue : plain.pixel(x, y);
            if (outlined.pixel(x, y) != want) {
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(outlined.pixel(x, y), 8, 16)
                                     .arg(want, 8, 16)));
            }
        }
    }
}

#include "tst_fieldfigures.moc"
