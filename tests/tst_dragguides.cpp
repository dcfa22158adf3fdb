// Guides while dragging: the dragged bunker's centre goes to the line
// through another bunker's centre, or to the field's centre or middle line,
// when it comes within a few screen pixels of it, at every zoom; Alt (held
// from the press, or pressed during the drag) drags freely; with the grid
// on a guide wins within its reach and the grid elsewhere; in a group the
// bunker under the pointer leads; the guide's line shows while it holds.
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FieldScale.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"

#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

// The cake stays (its centre at 420, 320); the cylinder (centre 618, 518)
// is dragged, and a second cake (centre 820, 720) joins it in a group.
const LayoutFigure kCake{QStringLiteral("Ck"), QRect(400, 300, 40, 40), 0};
const LayoutFigure kCylinder{QStringLiteral("C"), QRect(600, 500, 36, 36), 0};
const LayoutFigure kOtherCake{QStringLiteral("Ck"), QRect(800, 700, 40, 40), 0};
constexpr double kCentreLineX = 667.5;
constexpr double kMiddleLineY = 541;

enum class Guide { none, cakeUpright, cakeLevel, centreLine, middleLine };

struct Dragging {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();

    Dragging(double zoom, QPoint scroll) {
        window.show();
        fixture.openFigures({kCake, kCylinder, kOtherCake});
        window.scrollBox->setZoom(zoom);
        window.scrollBox->setScrollX(scroll.x());
        window.scrollBox->setScrollY(scroll.y());
    }

    TFieldFigure* figure(int index) const { return window.fieldFigures.at(index); }
    QPointF centreOf(int index) const { return QRectF(fieldBoxOf(window, figure(index))).center(); }

    // The pointer pressed on the figure's middle and moved there by this
    // many screen pixels, held; keys at the first move and at the second.
    void hold(int index, QPoint byOnScreen, Qt::KeyboardModifiers first,
              Qt::KeyboardModifiers second) {
        TFieldFigure* dragged = figure(index);
        const QRect box = fieldBoxOf(window, dragged);
        QWidget* viewport = window.scrollBox->viewport();
        const QPoint at =
            window.scrollBox->viewportTransform().map(QPointF(box.center())).toPoint();
        const QPoint grab = box.center() - box.topLeft();
        dragged->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
        dragged->imageDrag(viewport->mapToGlobal(at), first);
        dragged->imageDrag(viewport->mapToGlobal(at + byOnScreen), second);
    }
    void release(int index) { figure(index)->imageMouseUp(Qt::LeftButton); }
};

// The screen move that takes a centre from `from` to `to` at the zoom, and
// this many screen pixels further.
int screenMove(double from, double to, double zoom, int further) {
    return int(std::lround((to - from) * zoom)) + further;
}

} // namespace

Q_DECLARE_METATYPE(Guide)

class DragGuidesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragsNearGuides_data();
    void dragsNearGuides();
    void theGridGivesWayWithinReach();
    void theBunkerUnderThePointerLeads();
};

void DragGuidesTest::dragsNearGuides_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<Qt::Orientation>("way");
    QTest::addColumn<double>("line");
    QTest::addColumn<int>("offScreen");
    QTest::addColumn<int>("alt"); // 0 none, 1 from the press, 2 pressed during the drag
    QTest::addColumn<Guide>("expected");
    const QPoint none(0, 0);
    // Five screen pixels reach: at 100 % five field pixels, at 200 % two
    // and a half, at 50 % ten.
    for (const int off : {-5, -3, 0, 2, 5}) {
        QTest::addRow("100 %%, %d px from the cake's upright line", off)
            << 1.0 << none << Qt::Horizontal << 420.0 << off << 0 << Guide::cakeUpright;
    }
    QTest::newRow("100 %, 6 px from the cake's upright line")
        << 1.0 << none << Qt::Horizontal << 420.0 << 6 << 0 << Guide::none;
    QTest::newRow("100 %, -7 px from the cake's level line")
        << 1.0 << none << Qt::Vertical << 320.0 << -7 << 0 << Guide::none;
    QTest::newRow("100 %, 4 px from the cake's level line")
        << 1.0 << none << Qt::Vertical << 320.0 << 4 << 0 << Guide::cakeLevel;
    QTest::newRow("100 %, 3 px from the centre line")
        << 1.0 << none << Qt::Horizontal << kCentreLineX << 3 << 0 << Guide::centreLine;
    QTest::newRow("100 %, 2 px from the middle line")
        << 1.0 << none << Qt::Vertical << kMiddleLineY << 2 << 0 << Guide::middleLine;
    QTest::newRow("100 %, Alt from the press")
        << 1.0 << none << Qt::Horizontal << 420.0 << 2 << 1 << Guide::none;
    QTest::newRow("100 %, Alt pressed during the drag")
        << 1.0 << none << Qt::Horizontal << 420.0 << 2 << 2 << Guide::none;
    const QPoint scrolled(250, 200);
    QTest::newRow("200 %, 4 screen px (2 field px)")
        << 2.0 << scrolled << Qt::Horizontal << 420.0 << 4 << 0 << Guide::cakeUpright;
    QTest::newRow("200 %, 8 screen px (4 field px)")
        << 2.0 << scrolled << Qt::Horizontal << 420.0 << 8 << 0 << Guide::none;
    QTest::newRow("200 %, Alt") << 2.0 << scrolled << Qt::Vertical << 320.0 << -3 << 1
                                << Guide::none;
    QTest::newRow("50 %, 4 screen px (8 field px)")
        << 0.5 << none << Qt::Horizontal << 420.0 << 4 << 0 << Guide::cakeUpright;
    QTest::newRow("50 %, -4 screen px from the middle line")
        << 0.5 << none << Qt::Vertical << kMiddleLineY << -4 << 0 << Guide::middleLine;
    QTest::newRow("50 %, 6 screen px (12 field px)")
        << 0.5 << none << Qt::Horizontal << 420.0 << 6 << 0 << Guide::none;
}

void DragGuidesTest::dragsNearGuides() {
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(Qt::Orientation, way);
    QFETCH(double, line);
    QFETCH(int, offScreen);
    QFETCH(int, alt);
    QFETCH(Guide, expected);
    const bool along = way == Qt::Horizontal;
    const QPointF start = QRectF(kCylinder.box).center();
    // Moved only along the way tested: the other way it stays clear of
    // every line.
    const QPoint by = along ? QPoint(screenMove(start.x(), line, zoom, offScreen), 0)
                            : QPoint(0, screenMove(start.y(), line, zoom, offScreen));
    const auto drag = [&](Qt::KeyboardModifiers first, Qt::KeyboardModifiers second) {
        Dragging dragging(zoom, scroll);
        dragging.hold(1, by, first, second);
        const std::optional<double> shown = along ? dragging.window.scrollBox->shownUprightGuide()
                                                  : dragging.window.scrollBox->shownLevelGuide();
        const std::optional<double> across = along ? dragging.window.scrollBox->shownLevelGuide()
                                                   : dragging.window.scrollBox->shownUprightGuide();
        dragging.release(1);
        const QPointF centre = dragging.centreOf(1);
        [&] { QCOMPARE(across, std::optional<double>()); }();
        // Gone once the button is let go.
        [&] {
            QCOMPARE(dragging.window.scrollBox->shownUprightGuide(), std::optional<double>());
        }();
        return std::pair(along ? centre.x() : centre.y(), shown);
    };
    const Qt::KeyboardModifiers first = alt == 1 ? Qt::AltModifier : Qt::NoModifier;
    const Qt::KeyboardModifiers second = alt != 0 ? Qt::AltModifier : Qt::NoModifier;
    const auto [at, shown] = drag(first, second);
    // Where the same drag goes freely.
    const auto [free, shownFreely] = drag(Qt::AltModifier, Qt::AltModifier);
    QCOMPARE(shownFreely, std::optional<double>());
    QVERIFY(std::abs(free - (line + offScreen / zoom)) <= 1.0 / zoom + 0.5);
    if (expected == Guide::none) {
        QCOMPARE(at, free);
        QCOMPARE(shown, std::optional<double>());
        return;
    }
    // On the line, to the half pixel a box of its side allows; the line
    // shows.
    QVERIFY2(std::abs(at - line) <= 0.5, qPrintable(QString::number(at)));
    QCOMPARE(shown, std::optional<double>(line));
}

// Half-metre snapping: within reach of the cake's line the centre goes to
// the line, further off to the grid.
void DragGuidesTest::theGridGivesWayWithinReach() {
    for (const int off : {3, 9}) {
        Dragging dragging(1.0, QPoint(0, 0));
        dragging.window.snapBtn->click();
        QVERIFY(dragging.window.snapBtn->isChecked());
        const QPointF start = dragging.centreOf(1);
        dragging.hold(1, QPoint(screenMove(start.x(), 420, 1.0, off), 0), {}, {});
        dragging.release(1);
        const QPointF centre = dragging.centreOf(1);
        const FieldScale scale(TmainForm::fieldSize, TmainForm::playingAreaMargins);
        const QPointF metres = scale.metresFromCentre(centre);
        const auto offGrid = [](double value, double pixelsPerMetre) {
            return std::abs(value - std::round(value * 2) / 2) * pixelsPerMetre;
        };
        if (off == 3) {
            QCOMPARE(centre.x(), 420.0);
        } else {
            QVERIFY(std::abs(centre.x() - 420) > 5);
            QVERIFY(offGrid(metres.x(), scale.pixelsPerMetreX()) <= 0.5);
        }
        // The other way the grid holds as before.
        QVERIFY(offGrid(metres.y(), scale.pixelsPerMetreY()) <= 0.5);
    }
}

// The cylinder and the second cake selected: dragged by the cylinder, the
// group moves so that the cylinder's centre meets the cake's line, however
// near a line the second cake passes; dragged by the second cake, its own
// centre decides.
void DragGuidesTest::theBunkerUnderThePointerLeads() {
    {
        Dragging dragging(1.0, QPoint(0, 0));
        dragging.fixture.selectAt({1, 2});
        // The cylinder to 3 px from 420: the second cake's centre goes to
        // 622, clear of every line.
        dragging.hold(1, QPoint(screenMove(618, 420, 1.0, 3), 0), {}, {});
        dragging.release(1);
        QCOMPARE(dragging.centreOf(1).x(), 420.0);
        QCOMPARE(dragging.centreOf(2).x(), 622.0);
    }
    {
        Dragging dragging(1.0, QPoint(0, 0));
        dragging.fixture.selectAt({1, 2});
        // By the second cake, 195 px to the left: the cylinder comes within
        // 3 px of the cake's line, but the second cake (at 625) is near
        // none, and the group moves freely.
        dragging.hold(2, QPoint(-195, 0), {}, {});
        QCOMPARE(dragging.window.scrollBox->shownUprightGuide(), std::optional<double>());
        dragging.release(2);
        QCOMPARE(dragging.centreOf(2).x(), 625.0);
        QCOMPARE(dragging.centreOf(1).x(), 423.0);
    }
    {
        Dragging dragging(1.0, QPoint(0, 0));
        dragging.fixture.selectAt({1, 2});
        // By the second cake to 2 px past the centre line: it meets the
        // line (its centre 668, a 40 px box's nearest), the cylinder moves
        // by the same step.
        dragging.hold(2, QPoint(screenMove(820, kCentreLineX, 1.0, 2), 0), {}, {});
        dragging.release(2);
        QCOMPARE(dragging.centreOf(2).x(), 668.0);
        QCOMPARE(dragging.centreOf(1).x(), 618.0 - 152);
    }
}

QTEST_MAIN(DragGuidesTest)
#include "tst_dragguides.moc"
