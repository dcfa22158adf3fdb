// The sight tool on the field of a real window: the eye placed and dragged
// by the pointer and kept to the playing area, what each eye height hides,
// the marks and the readout against the engine's answer for the same point,
// the start points dragged as one step of the layout and clicked to look
// from, the shade on the screen, and the tool left by Esc and its switch.
#include "support/MainWindowFixture.h"

#include "app/EyeHeightSetting.h"
#include "app/SightTool.h"
#include "editing/panels/TSightChooser.h"
#include "field/FieldAnnotationTool.h"
#include "field/FieldSightLayer.h"
#include "field/SightMarksItem.h"
#include "field/SightPointItem.h"
#include "field/SightShadeItem.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/LiveSight.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/EyeHeight.h"
#include "layout/sight/SightScene.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

namespace {

// The playing area's middle line across, where the bunkers below stand.
constexpr int kMiddleY = 541;

// A figure of the kind whose box has its middle at centre.
LayoutFigure centredAt(const QString& code, QPoint centre) {
    LayoutFigure figure = figureAt(code, QPoint(0, 0));
    figure.box.moveCenter(centre);
    return figure;
}

// What the engine answers for the window's layout as it stands now.
qv::sight::SightResult engineLook(TmainForm& window, QPointF eye, double height) {
    const LayoutDocument& document = window.layoutDocument();
    ShownFigureFootprints footprints;
    const qv::sight::SightScene scene(
        document.geometry().sightArea(),
        footprints.sightFigures(document.model().snapshot(),
                                document.model().sheet().sight.heights()));
    return scene.look(eye, height);
}

QList<bool> seenOf(const qv::sight::SightResult& result) {
    QList<bool> seen;
    for (const qv::sight::FigureSight& figure : result.figures) {
        seen.append(figure.seen);
    }
    return seen;
}

QList<bool> marksOf(TmainForm& window) {
    QList<bool> seen;
    for (const SightMarksItem::Mark& mark : window.sightTool()->layer().marksItem()->marks()) {
        seen.append(mark.seen);
    }
    return seen;
}

QString shareText(double share, const char* posture) {
    return QStringLiteral("Обзор: видно ") + QString::number(std::lround(share * 100)) +
           QStringLiteral(" % поля · ") + QString::fromUtf8(posture);
}

// The viewport point showing the field point (the fixture shows the whole
// field at 100 %, but the rulers' margins stay out of the viewport).
QPoint shown(TmainForm& window, QPointF fieldPoint) {
    return window.scrollBox->viewportTransform().map(fieldPoint).toPoint();
}

void dragOnViewport(TmainForm& window, QPoint from, const QList<QPoint>& through) {
    QWidget* viewport = window.scrollBox->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (const QPoint& at : through) {
        QTest::mouseMove(viewport, at);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, through.isEmpty() ? from : through.last());
}

} // namespace

class SightToolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eyeFollowsThePointerInThePlayingArea_data();
    void eyeFollowsThePointerInThePlayingArea();
    void eyeHeightDecidesWhatBlocks_data();
    void eyeHeightDecidesWhatBlocks();
    void marksAndShareFollowEdits();
    void startPointDraggedIsOneStep_data();
    void startPointDraggedIsOneStep();
    void startPointsOfferedAsEyes_data();
    void startPointsOfferedAsEyes();
    void shadeDarkensWhatIsHidden();
    void marksOnScreenFollowTheEye();
    void toolLeftByEscapeAndSwitch();
};

void SightToolTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void SightToolTest::eyeFollowsThePointerInThePlayingArea_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPointF>("eye");
    // The playing area runs from 53 to 1282 along and 50 to 1032 across.
    QTest::newRow("a click") << QPoint(300, 700) << QList<QPoint>{} << QPointF(300, 700);
    QTest::newRow("dragged") << QPoint(300, 700)
                             << QList<QPoint>{{400, 650}, {520, 610}, {640, 420}}
                             << QPointF(640, 420);
    QTest::newRow("dragged past the left end")
        << QPoint(200, 300) << QList<QPoint>{{120, 320}, {20, 330}} << QPointF(53, 330);
    QTest::newRow("dragged past the bottom corner")
        << QPoint(1100, 900) << QList<QPoint>{{1200, 1000}, {1310, 1060}} << QPointF(1282, 1032);
    QTest::newRow("pressed off the area")
        << QPoint(20, 20) << QList<QPoint>{{200, 200}} << QPointF(200, 200);
}

void SightToolTest::eyeFollowsThePointerInThePlayingArea() {
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPointF, eye);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(700, kMiddleY)),
                         centredAt(QStringLiteral("Br"), QPoint(900, 300))});
    window.sightAction->trigger();
    LiveSight& sight = window.sightTool()->sight();
    QList<QPoint> through;
    for (const QPoint& at : moves) {
        through.append(shown(window, at));
    }
    dragOnViewport(window, shown(window, press), through);
    if (QRectF(53, 50, 1229, 982).contains(QPointF(press))) {
        QVERIFY(sight.eye().has_value());
        QCOMPARE(*sight.eye(), eye);
        QCOMPARE(window.sightTool()->layer().eyeItem()->pos(), eye);
        QVERIFY(window.sightTool()->layer().eyeItem()->isVisible());
        const qv::sight::SightResult engine = engineLook(window, eye, sight.eyeHeight());
        QCOMPARE(marksOf(window), seenOf(engine));
        QCOMPARE(sight.result()->visibleShare, engine.visibleShare);
    } else {
        // Off the playing area there is no field to stand on: the press
        // places nothing, and the drag from there carries nothing.
        QVERIFY(!sight.eye().has_value());
    }
    // The drag moved the eye only: no bunker moved and no step was made.
    QCOMPARE(window.layoutDocument().undoStack().count(), 0);
}

void SightToolTest::eyeHeightDecidesWhatBlocks_data() {
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QList<bool>>("hiddenBehind"); // standing, kneeling, lying
    // The same kind stands in line behind the first, farther from the eye:
    // it is hidden exactly when the first blocks.
    QTest::newRow("small dorito, 0.9 m") << QStringLiteral("SD") << QList<bool>{false, false, true};
    QTest::newRow("brick, 1.2 m") << QStringLiteral("Br") << QList<bool>{false, true, true};
    QTest::newRow("cylinder, 1.8 m") << QStringLiteral("C") << QList<bool>{true, true, true};
}

void SightToolTest::eyeHeightDecidesWhatBlocks() {
    QFETCH(QString, blocker);
    QFETCH(QList<bool>, hiddenBehind);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(
        {centredAt(blocker, QPoint(420, kMiddleY)), centredAt(blocker, QPoint(760, kMiddleY))});
    window.sightAction->trigger();
    QTest::mouseClick(window.scrollBox->viewport(), Qt::LeftButton, {},
                      shown(window, QPointF(200, kMiddleY)));
    LiveSight& sight = window.sightTool()->sight();
    TSightChooser* chooser = window.sightTool()->chooser();
    QVERIFY(chooser->isVisible());
    for (std::size_t i = 0; i < qv::sight::kEyePostures.size(); ++i) {
        const qv::sight::EyePosture& posture = qv::sight::kEyePostures[i];
        QTest::mouseClick(chooser->postureButton(i), Qt::LeftButton);
        QCOMPARE(sight.eyeHeight(), posture.metres);
        QVERIFY(chooser->postureButton(i)->isChecked());
        QCOMPARE(EyeHeightSetting::height(), posture.metres);
        const qv::sight::SightResult engine = engineLook(window, *sight.eye(), posture.metres);
        QCOMPARE(marksOf(window), seenOf(engine));
        QCOMPARE(marksOf(window), (QList<bool>{true, !hiddenBehind.at(int(i))}));
        QCOMPARE(chooser->readout()->text(), shareText(engine.visibleShare, posture.name));
    }
    // The height chosen last is the one the tool looks from next time.
    const SightTool next(window.layoutDocument(), window.scrollBox, 0);
    QCOMPARE(next.sight().eyeHeight(), qv::sight::lyingEyeHeight);
}

void SightToolTest::marksAndShareFollowEdits() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(420, kMiddleY)),
                         centredAt(QStringLiteral("C"), QPoint(760, kMiddleY)),
                         centredAt(QStringLiteral("Br"), QPoint(760, 300))});
    window.sightAction->trigger();
    LiveSight& sight = window.sightTool()->sight();
    sight.setEyeHeight(qv::sight::standingEyeHeight);
    QTest::mouseClick(window.scrollBox->viewport(), Qt::LeftButton, {},
                      shown(window, QPointF(200, kMiddleY)));
    const auto agrees = [&window, &sight](QList<bool> expected) {
        const qv::sight::SightResult engine = engineLook(window, *sight.eye(), sight.eyeHeight());
        return marksOf(window) == seenOf(engine) && marksOf(window) == expected &&
               window.sightTool()->chooser()->readout()->text() ==
                   shareText(engine.visibleShare, "стоя");
    };
    QVERIFY(agrees({true, false, true}));
    // The first cylinder dragged by the pointer out of the line of sight:
    // presses on a bunker still reach it while the tool is on, and the eye
    // sees it where the drag shows it before it is let go.
    TFieldFigure* first = window.fieldFigures.at(0);
    const QRect box = recordOf(window, first).box;
    QWidget* viewport = window.scrollBox->viewport();
    const QPoint grab = shown(window, box.center());
    first->imageMouseDown(Qt::LeftButton, box.center().x() - box.left(),
                          box.center().y() - box.top());
    first->imageDrag(viewport->mapToGlobal(grab), {});
    first->imageDrag(viewport->mapToGlobal(grab + QPoint(0, 200)), {});
    QCOMPARE(recordOf(window, first).box, box);
    QCOMPARE(marksOf(window), (QList<bool>{true, true, true}));
    first->imageDrag(viewport->mapToGlobal(grab + QPoint(0, 5)), {});
    QCOMPARE(marksOf(window), (QList<bool>{true, false, true}));
    first->imageDrag(viewport->mapToGlobal(grab + QPoint(0, 200)), {});
    first->imageMouseUp(Qt::LeftButton);
    QCOMPARE(recordOf(window, first).box.center().y(), kMiddleY + 200);
    QVERIFY(agrees({true, true, true}));
    window.layoutDocument().undoStack().undo();
    QVERIFY(agrees({true, false, true}));
    // A bunker added straight in front of the eye hides the rest.
    fixture.clickKind(4);
    setRecordAt(window, 3, centredAt(QStringLiteral("Tr"), QPoint(260, kMiddleY)));
    QVERIFY(agrees(seenOf(engineLook(window, *sight.eye(), sight.eyeHeight()))));
    window.layoutDocument().undoStack().undo();
    QVERIFY(agrees({true, false, true}));
    // The layout's own height for cylinders, under the eye: they hide nothing.
    window.layoutDocument().model().setSheet([&] {
        SheetSettings sheet = window.layoutDocument().model().sheet();
        sheet.sight.kindHeights.insert(QStringLiteral("C"), 1.0);
        return sheet;
    }());
    QVERIFY(agrees({true, true, true}));
}

void SightToolTest::startPointDraggedIsOneStep_data() {
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPointF>("left");
    QTest::newRow("plain") << false << QPoint(140, 400) << QPointF(140, 400);
    QTest::newRow("past the end") << false << QPoint(10, 300) << QPointF(53, 300);
    QTest::newRow("symmetric") << true << QPoint(160, 700) << QPointF(160, 700);
}

void SightToolTest::startPointDraggedIsOneStep() {
    QFETCH(bool, symmetric);
    QFETCH(QPoint, to);
    QFETCH(QPointF, left);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(420, kMiddleY)),
                         centredAt(QStringLiteral("C"), QPoint(915, kMiddleY))},
                        symmetric);
    window.sightAction->trigger();
    LayoutDocument& document = window.layoutDocument();
    SightPointItem* leftItem = window.sightTool()->layer().startItem(StartSide::left);
    SightPointItem* rightItem = window.sightTool()->layer().startItem(StartSide::right);
    QCOMPARE(leftItem->pos(), QPointF(53, kMiddleY));
    QCOMPARE(rightItem->pos(), QPointF(1282, kMiddleY));
    const QPoint from = shown(window, leftItem->pos());
    dragOnViewport(
        window, from,
        {from + QPoint(10, 0), shown(window, QPointF(to) + QPointF(5, 5)), shown(window, to)});
    QCOMPARE(document.undoStack().count(), 1);
    QCOMPARE(document.model().sheet().sight.leftStart, std::optional<QPointF>(left));
    const std::optional<QPointF> right =
        symmetric ? std::optional<QPointF>(QPointF(53 + 1282 - left.x(), left.y())) : std::nullopt;
    QCOMPARE(document.model().sheet().sight.rightStart, right);
    QCOMPARE(leftItem->pos(), left);
    QCOMPARE(rightItem->pos(), right.value_or(QPointF(1282, kMiddleY)));
    // The drag was not a click: no eye was placed.
    QVERIFY(!window.sightTool()->sight().eye().has_value());
    document.undoStack().undo();
    QVERIFY(document.model().sheet().sight.isEmpty());
    QCOMPARE(leftItem->pos(), QPointF(53, kMiddleY));
    QCOMPARE(rightItem->pos(), QPointF(1282, kMiddleY));
    // Redone, then put back by the right button: a step of its own.
    document.undoStack().redo();
    QCOMPARE(leftItem->pos(), left);
    QTest::mouseClick(window.scrollBox->viewport(), Qt::RightButton, {}, shown(window, left));
    QCOMPARE(document.undoStack().count(), 2);
    QVERIFY(document.model().sheet().sight.isEmpty());
    QCOMPARE(leftItem->pos(), QPointF(53, kMiddleY));
    QCOMPARE(rightItem->pos(), QPointF(1282, kMiddleY));
}

void SightToolTest::startPointsOfferedAsEyes_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("left marker clicked") << int(StartSide::left) << false;
    QTest::newRow("right marker clicked") << int(StartSide::right) << false;
    QTest::newRow("left button") << int(StartSide::left) << true;
    QTest::newRow("right button") << int(StartSide::right) << true;
}

void SightToolTest::startPointsOfferedAsEyes() {
    QFETCH(int, side);
    QFETCH(bool, byButton);
    const auto start = StartSide(side);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(420, kMiddleY)),
                         centredAt(QStringLiteral("C"), QPoint(915, kMiddleY))});
    // A start of the layout's own, not the middle of its end.
    SheetSettings sheet = window.layoutDocument().model().sheet();
    sheet.sight.setOwnStart(start, QPointF(start == StartSide::left ? 90 : 1240, 480));
    window.layoutDocument().writeSheetWithoutStep(sheet);
    window.sightAction->trigger();
    LiveSight& sight = window.sightTool()->sight();
    if (byButton) {
        QTest::mouseClick(window.sightTool()->chooser()->startButton(start), Qt::LeftButton);
    } else {
        QTest::mouseClick(window.scrollBox->viewport(), Qt::LeftButton, {},
                          shown(window, window.sightTool()->layer().startItem(start)->pos()));
    }
    QCOMPARE(sight.eye(), std::optional<QPointF>(sheet.sight.start(
                              start, window.layoutDocument().geometry().sightArea())));
    QCOMPARE(marksOf(window), seenOf(engineLook(window, *sight.eye(), sight.eyeHeight())));
    QCOMPARE(window.layoutDocument().undoStack().count(), 0);
}

void SightToolTest::shadeDarkensWhatIsHidden() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(420, kMiddleY))});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* viewport = window.scrollBox->viewport();
    const QPoint behind = shown(window, QPointF(700, kMiddleY));
    const QPoint aside = shown(window, QPointF(700, 200));
    const QImage before = viewport->grab().toImage();
    window.sightAction->trigger();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, shown(window, QPointF(200, kMiddleY)));
    const QImage during = viewport->grab().toImage();
    QVERIFY(qGray(during.pixel(behind)) + 20 < qGray(before.pixel(behind)));
    QCOMPARE(during.pixel(aside), before.pixel(aside));
    window.sightAction->trigger();
    QCOMPARE(viewport->grab().toImage().pixel(behind), before.pixel(behind));
}

// How many pixels of the mark beside the figure's box are the hidden
// mark's red.
int redBesideBox(TmainForm& window, const QImage& grabbed, const QRect& box) {
    const QPoint corner = shown(window, QPointF(box.topRight()));
    const int side = int(SightMarksItem::glyphSize) + 2;
    int red = 0;
    for (int y = corner.y() - side; y <= corner.y(); ++y) {
        for (int x = corner.x(); x <= corner.x() + side; ++x) {
            const QColor colour = grabbed.pixelColor(x, y);
            red += colour.red() > 150 && colour.green() < 100 && colour.blue() < 100 ? 1 : 0;
        }
    }
    return red;
}

void SightToolTest::marksOnScreenFollowTheEye() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(420, kMiddleY)),
                         centredAt(QStringLiteral("C"), QPoint(760, kMiddleY)),
                         centredAt(QStringLiteral("C"), QPoint(760, 300))});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* viewport = window.scrollBox->viewport();
    window.sightAction->trigger();
    const QRect behind = recordOf(window, window.fieldFigures.at(1)).box;
    const QRect aside = recordOf(window, window.fieldFigures.at(2)).box;
    // The eye moved by the pointer from in line with the two to above the
    // line and back: the mark of the one behind is painted anew each time,
    // and the other's stays as it was.
    const QPoint inLine = shown(window, QPointF(200, kMiddleY));
    const QPoint above = shown(window, QPointF(200, 460));
    dragOnViewport(window, inLine, {});
    QImage grabbed = viewport->grab().toImage();
    QVERIFY(redBesideBox(window, grabbed, behind) > 5);
    QCOMPARE(redBesideBox(window, grabbed, aside), 0);
    dragOnViewport(window, inLine, {inLine + QPoint(0, -30), above});
    grabbed = viewport->grab().toImage();
    QCOMPARE(redBesideBox(window, grabbed, behind), 0);
    QCOMPARE(redBesideBox(window, grabbed, aside), 0);
    dragOnViewport(window, above, {above + QPoint(0, 30), inLine});
    grabbed = viewport->grab().toImage();
    QVERIFY(redBesideBox(window, grabbed, behind) > 5);
    // Zoomed and scrolled, the marks are as large on the screen as before.
    window.scrollBox->setZoom(0.5);
    QCoreApplication::processEvents();
    QVERIFY(redBesideBox(window, viewport->grab().toImage(), behind) > 5);
    window.scrollBox->setZoom(2.0);
    window.scrollBox->setScrollX(400);
    window.scrollBox->setScrollY(200);
    QCoreApplication::processEvents();
    QVERIFY(redBesideBox(window, viewport->grab().toImage(), behind) > 5);
    QCOMPARE(redBesideBox(window, viewport->grab().toImage(), aside), 0);
}

void SightToolTest::toolLeftByEscapeAndSwitch() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({centredAt(QStringLiteral("C"), QPoint(420, kMiddleY))});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    FieldSightLayer& layer = window.sightTool()->layer();
    QCOMPARE(window.sightAction->shortcut(), QKeySequence(Qt::Key_O));
    QTest::keyClick(&window, Qt::Key_O);
    QVERIFY(window.sightAction->isChecked());
    QVERIFY(layer.isShown() && layer.shadeItem()->isVisible());
    QVERIFY(window.sightTool()->chooser()->isVisible());
    QTest::mouseClick(window.scrollBox->viewport(), Qt::LeftButton, {},
                      shown(window, QPointF(200, kMiddleY)));
    QVERIFY(window.sightTool()->sight().result().has_value());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.sightAction->isChecked());
    QVERIFY(!layer.shadeItem()->isVisible() && !layer.marksItem()->isVisible());
    QVERIFY(!layer.eyeItem()->isVisible());
    QVERIFY(!window.sightTool()->chooser()->isVisible());
    QVERIFY(!window.sightTool()->sight().result().has_value());
    // Back on, the eye is where it was; the ruler and the sight take turns.
    QTest::keyClick(&window, Qt::Key_O);
    QVERIFY(window.sightTool()->sight().result().has_value());
    QTest::keyClick(&window, Qt::Key_L);
    QVERIFY(window.rulerAction->isChecked());
    QVERIFY(!window.sightAction->isChecked() && !layer.isShown());
    window.sightBtn->click();
    QVERIFY(window.sightAction->isChecked() && !window.rulerAction->isChecked());
    QVERIFY(!window.scrollBox->isMeasuring());
    // The drawing tools take their turn too: a lane's key leaves the sight,
    // the sight's key leaves the lane for the select tool, and the ruler
    // leaves it as well.
    FieldAnnotationTool& drawing = window.annotationTool();
    QTest::keyClick(&window, Qt::Key_A);
    QCOMPARE(drawing.tool(), FieldAnnotationTool::Tool::lane);
    QVERIFY(!window.sightAction->isChecked() && !layer.isShown());
    QTest::keyClick(&window, Qt::Key_O);
    QVERIFY(window.sightAction->isChecked());
    QCOMPARE(drawing.tool(), FieldAnnotationTool::Tool::select);
    QTest::keyClick(&window, Qt::Key_A);
    QTest::keyClick(&window, Qt::Key_L);
    QVERIFY(window.rulerAction->isChecked());
    QCOMPARE(drawing.tool(), FieldAnnotationTool::Tool::select);
    QTest::keyClick(&window, Qt::Key_Z);
    QCOMPARE(drawing.tool(), FieldAnnotationTool::Tool::rectangle);
    QVERIFY(!window.rulerAction->isChecked() && !window.scrollBox->isMeasuring());
}

QTEST_MAIN(SightToolTest)
#include "tst_sighttool.moc"
