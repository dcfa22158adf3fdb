// Measuring on the field: the readout of a selected bunker in metres and
// feet, the measuring line, snapping a dragged bunker to the grid at several
// zooms, and the units remembered between runs.
#include "editing/sheet/FieldExporter.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TMeasureLine.h"
#include "layout/FieldScale.h"
#include "layout/LayoutDocument.h"
#include "settings/TAppConfig.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

// 1229 field pixels for 45.72 m (150 ft) along, 982 for 36.576 m (120 ft)
// across; the centre line at x = 667.5, the sidelines at y = 50 and 1032.
constexpr double kPixelsPerMetreX = 1229 / 45.72;
constexpr double kPixelsPerMetreY = 982 / 36.576;

void setUnit(TmainForm& window, LengthUnit unit) {
    if (window.lengthUnit() != unit) {
        window.unitsAction->trigger();
    }
    QCOMPARE(window.lengthUnit(), unit);
}

double offGrid(double metres, double step) {
    return std::abs(metres - std::round(metres / step) * step);
}

} // namespace

class MeasuringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readoutOfASelectedBunker_data();
    void readoutOfASelectedBunker();
    void measuringLine_data();
    void measuringLine();
    void rulerToolMeasuresOverBunkers();
    void snapPutsTheCentreOnTheGrid_data();
    void snapPutsTheCentreOnTheGrid();
    void unitsAreRemembered();
    void storedSwitchesSurviveTheStart_data();
    void storedSwitchesSurviveTheStart();
};

void MeasuringTest::readoutOfASelectedBunker_data() {
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    const int m = int(LengthUnit::metres);
    const int ft = int(LengthUnit::feet);
    // A "C" centred at (428, 148): 239.5 px left of the line (8.9096 m,
    // 29.23 ft) and 98 px below the top sideline (3.6502 m, 11.976 ft).
    QTest::newRow("left half, metres") << QRect(410, 130, 36, 36) << m
                                       << QStringLiteral("8,9\u00a0м лев. · 3,7\u00a0м от верхней");
    QTest::newRow("left half, feet")
        << QRect(410, 130, 36, 36) << ft
        << QStringLiteral("29,0\u00a0фт лев. · 12,0\u00a0фт от верхней");
    // A brick at the bottom right: centre (1034, 964): 366.5 px right of
    // the line (13.634 m, 44.73 ft), 68 px above the bottom sideline
    // (2.5328 m, 8.31 ft). Feet are read to half a foot, as on the crew's
    // pages.
    QTest::newRow("right half near the bottom, metres")
        << QRect(1000, 930, 68, 68) << m
        << QStringLiteral("13,6\u00a0м прав. · 2,5\u00a0м от нижней");
    QTest::newRow("right half near the bottom, feet")
        << QRect(1000, 930, 68, 68) << ft
        << QStringLiteral("44,5\u00a0фт прав. · 8,5\u00a0фт от нижней");
    // On the centre spot.
    QTest::newRow("centre spot") << QRect(649, 523, 36, 36) << m
                                 << QStringLiteral("на центр. линии · 18,3\u00a0м от верхней");
}

void MeasuringTest::readoutOfASelectedBunker() {
    QFETCH(QRect, box);
    QFETCH(int, unit);
    QFETCH(QString, text);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const QString code = box.width() == 36 ? QStringLiteral("C") : QStringLiteral("Br");
    fixture.openFigures({{code, box, 0}});
    setUnit(window, LengthUnit(unit));
    // Nothing selected: the pointer's place, in the same units.
    QVERIFY(window.positionLbl->text() != text);
    window.layoutDocument().selection().selectAll();
    QCOMPARE(window.positionLbl->text(), text);
    // The hand computation above, checked in the other direction.
    const QPointF centre = QRectF(box).center();
    const double fromLine = std::abs(centre.x() - 667.5) / kPixelsPerMetreX;
    const double resolution = unit == int(LengthUnit::feet) ? 0.5 : 0.1;
    QVERIFY(fromLine < 0.05 ||
            text.contains(FieldScale::formatLength(fromLine, LengthUnit(unit), resolution)));
}

void MeasuringTest::measuringLine_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("label");
    // From (100, 100) to (400, 500): 300 px along (11.160 m) and 400 px
    // across (14.899 m): 18.615 m or 61.07 ft, at 53.2 degrees to the
    // sidelines; read as a tape is, to a tenth of a metre or half a foot.
    QTest::newRow("metres") << int(LengthUnit::metres) << QStringLiteral("18,6\u00a0м · 53°");
    QTest::newRow("feet") << int(LengthUnit::feet) << QStringLiteral("61,0\u00a0фт · 53°");
}

void MeasuringTest::measuringLine() {
    QFETCH(int, unit);
    QFETCH(QString, label);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({{QStringLiteral("C"), QRect(600, 700, 36, 36), 0}});
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    setUnit(window, LengthUnit(unit));
    TFieldView* area = window.scrollBox;
    QWidget* viewport = area->viewport();
    // Ctrl and a drag on the empty field.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    QTest::mouseMove(viewport, QPoint(250, 300));
    QTest::mouseMove(viewport, QPoint(400, 500));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(400, 500));
    QCOMPARE(area->measureLine(), std::optional<QLineF>(QLineF(100, 100, 400, 500)));
    const auto labelOf = [&] {
        // The label the line shows, as the view was asked to draw it.
        QString shown;
        for (QGraphicsItem* item : area->fieldScene()->items()) {
            if (item->zValue() >= 1e9) {
                shown = static_cast<TMeasureLine*>(item)->text();
            }
        }
        return shown;
    };
    QCOMPARE(labelOf(), label);
    // Neither a figure nor a change of the layout; the selection is as it
    // was and nothing is in the history.
    QVERIFY(!window.layoutDocument().isModified());
    QCOMPARE(window.layoutModel().snapshot().size(), std::size_t(1));
    // The other unit relabels it; Esc takes it away.
    setUnit(window, unit == int(LengthUnit::metres) ? LengthUnit::feet : LengthUnit::metres);
    QVERIFY(labelOf() != label);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!area->measureLine().has_value());
}

void MeasuringTest::rulerToolMeasuresOverBunkers() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const LayoutFigure brick{QStringLiteral("Br"), QRect(300, 300, 68, 68), 0};
    fixture.openFigures({brick});
    window.rulerAction->trigger();
    QVERIFY(window.scrollBox->isMeasuring());
    QWidget* viewport = window.scrollBox->viewport();
    // A drag starting on the brick measures and leaves the brick alone.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(334, 334));
    QTest::mouseMove(viewport, QPoint(600, 334));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(600, 334));
    QCOMPARE(window.scrollBox->measureLine(), std::optional<QLineF>(QLineF(334, 334, 600, 334)));
    QCOMPARE(window.layoutModel().snapshot(), LayoutSnapshot{brick});
    window.rulerAction->trigger();
    QVERIFY(!window.scrollBox->isMeasuring());
}

void MeasuringTest::snapPutsTheCentreOnTheGrid_data() {
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<int>("unit");
    for (const qreal zoom : {0.25, 1.0, 2.0}) {
        for (const LengthUnit unit : {LengthUnit::metres, LengthUnit::feet}) {
            const QString name = QStringLiteral("%1 %, %2")
                                     .arg(qRound(zoom * 100))
                                     .arg(unit == LengthUnit::metres ? "metres" : "feet");
            QTest::newRow(qPrintable(name)) << zoom << int(unit);
        }
    }
}

void MeasuringTest::snapPutsTheCentreOnTheGrid() {
    QFETCH(qreal, zoom);
    QFETCH(int, unit);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({{QStringLiteral("SD"), QRect(400, 400, 55, 55), 1},
                         {QStringLiteral("Br"), QRect(53, 50, 68, 68), 0}});
    setUnit(window, LengthUnit(unit));
    window.snapAction->trigger();
    QVERIFY(window.snapAction->isChecked());
    TFieldView* area = window.scrollBox;
    area->setZoom(zoom);
    area->centerOn(QPointF(427, 427));
    QCoreApplication::processEvents();
    TFieldFigure* dorito = window.fieldFigures.at(0);
    const double step = unit == int(LengthUnit::feet) ? 0.3048 : 0.5;
    // Half a field pixel is as close as a box on whole pixels gets.
    const double slackX = 0.5 / kPixelsPerMetreX;
    const double slackY = 0.5 / kPixelsPerMetreY;
    for (const QPoint by : {QPoint(37, 23), QPoint(-61, 45), QPoint(13, -7)}) {
        fixture.dragFigure(dorito, by);
        const QPointF centre = QRectF(fieldBoxOf(window, dorito)).center();
        const double x = (centre.x() - 667.5) / kPixelsPerMetreX;
        const double y = (centre.y() - 541) / kPixelsPerMetreY;
        QVERIFY2(offGrid(x, step) <= slackX + 1e-9 && offGrid(y, step) <= slackY + 1e-9,
                 qPrintable(QStringLiteral("centre at %1, %2 m").arg(x).arg(y)));
    }
    // At a limit the nearest grid point inside it: the brick in the corner
    // stays within the playing area.
    TFieldFigure* brick = window.fieldFigures.at(1);
    area->centerOn(QPointF(87, 84));
    QCoreApplication::processEvents();
    fixture.dragFigure(brick, QPoint(-30, -30));
    const QRect box = fieldBoxOf(window, brick);
    QVERIFY(box.left() >= 53 && box.top() >= 50);
    const QPointF corner = QRectF(box).center();
    QVERIFY(offGrid((corner.x() - 667.5) / kPixelsPerMetreX, step) <= slackX + 1e-9);

    // Alt held: the drag goes where the pointer puts it.
    area->setZoom(1.0);
    area->centerOn(QPointF(427, 427));
    QCoreApplication::processEvents();
    const QRect before = fieldBoxOf(window, dorito);
    fixture.dragFigure(dorito, QPoint(3, 2), Qt::AltModifier);
    QCOMPARE(fieldBoxOf(window, dorito).topLeft(), before.topLeft() + QPoint(3, 2));
}

void MeasuringTest::unitsAreRemembered() {
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        QCOMPARE(window.lengthUnit(), LengthUnit::metres);
        QCOMPARE(window.unitsBtn->text(), QStringLiteral("м"));
        window.unitsAction->trigger();
        QCOMPARE(window.unitsBtn->text(), QStringLiteral("фт"));
        QVERIFY(TAppConfig::readBool(QStringLiteral("LengthInFeet")));
        // The crew's set-up pages measure in the same units.
        QCOMPARE(window.fieldExporter().lengthUnit(), LengthUnit::feet);
    }
    // The next start finds feet.
    MainWindowFixture next(
        [](TmainForm::Options&) { TAppConfig::writeBool(QStringLiteral("LengthInFeet"), true); });
    QCOMPARE(next.window().lengthUnit(), LengthUnit::feet);
}

void MeasuringTest::storedSwitchesSurviveTheStart_data() {
    QTest::addColumn<bool>("feet");
    QTest::addColumn<bool>("snap");
    for (const bool feet : {false, true}) {
        for (const bool snap : {false, true}) {
            QTest::addRow("%s, snapping %s", feet ? "feet" : "metres", snap ? "on" : "off")
                << feet << snap;
        }
    }
}

void MeasuringTest::storedSwitchesSurviveTheStart() {
    QFETCH(bool, feet);
    QFETCH(bool, snap);
    MainWindowFixture fixture([&](TmainForm::Options&) {
        TAppConfig::writeBool(QStringLiteral("LengthInFeet"), feet);
        TAppConfig::writeBool(QStringLiteral("SnapToGrid"), snap);
    });
    TmainForm& window = fixture.window();
    QCOMPARE(window.lengthUnit(), feet ? LengthUnit::feet : LengthUnit::metres);
    QCOMPARE(window.snapAction->isChecked(), snap);
    // The start leaves both as they were stored.
    QCOMPARE(TAppConfig::readBool(QStringLiteral("LengthInFeet")), feet);
    QCOMPARE(TAppConfig::readBool(QStringLiteral("SnapToGrid")), snap);
    // And the drag snaps, or not, as the switch says.
    fixture.openFigures({{QStringLiteral("SD"), QRect(400, 400, 55, 55), 1}});
    TFieldFigure* dorito = window.fieldFigures.at(0);
    const QPoint by(3, 2);
    const QRect before = fieldBoxOf(window, dorito);
    fixture.dragFigure(dorito, by);
    const QRect after = fieldBoxOf(window, dorito);
    if (!snap) {
        QCOMPARE(after.topLeft(), before.topLeft() + by);
    } else {
        const QPointF centre = QRectF(after).center();
        const double step = feet ? 0.3048 : 0.5;
        QVERIFY(offGrid((centre.x() - 667.5) / kPixelsPerMetreX, step) <=
                0.5 / kPixelsPerMetreX + 1e-9);
        QVERIFY(offGrid((centre.y() - 541) / kPixelsPerMetreY, step) <=
                0.5 / kPixelsPerMetreY + 1e-9);
    }
}

QTEST_MAIN(MeasuringTest)
#include "tst_measuring.moc"
