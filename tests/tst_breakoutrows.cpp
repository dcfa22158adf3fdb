// The breakout of the chosen bunker in the properties panel: from each start
// point the distance to the nearest point of its footprint, the running
// time and its place in the order, against hand computations in metres and
// feet; the speed typed, kept to the breakout's range and remembered; the
// rows following a drag, a moved start point and its undo.
#include "support/MainWindowFixture.h"

#include "app/BreakoutSpeedSetting.h"
#include "base/RussianNumber.h"
#include "editing/panels/TPropertiesPanel.h"
#include "field/TFieldFigure.h"
#include "layout/FieldScale.h"
#include "layout/LayoutDocument.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/SightSettingsCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>
#include <QtTest>

namespace {

constexpr int kMiddleY = 541;
// The playing area: 1229 field pixels for the field's 45,72 m length.
constexpr double kPixelsPerMetreAlong = 1229 / 45.72;
constexpr double kLeftEnd = 53;
constexpr double kRightEnd = 1282;

LayoutFigure cylinderAt(int centreX) {
    LayoutFigure figure = figureAt(QStringLiteral("C"), QPoint(0, 0));
    figure.box.moveCenter(QPoint(centreX, kMiddleY));
    return figure;
}

// Three cylinders in a row along the middle line, where both start points
// are: the nearest point of each to a start is the end of its outline
// facing that start.
const LayoutSnapshot kRow{cylinderAt(300), cylinderAt(600), cylinderAt(1000)};

// The traced outline's ends along the field: the footprint is what the
// breakout measures to, and its ends are read off it, not worked out.
std::pair<double, double> endsOf(const LayoutFigure& figure) {
    ShownFigureFootprints footprints;
    const QRectF bounds =
        footprints.outline(figure.code, figure.step, figure.box.topLeft()).boundingRect();
    return {bounds.left(), bounds.right()};
}

QString rowText(double metres, double speed, int order, int of, LengthUnit unit) {
    const double length = unit == LengthUnit::feet ? metres / 0.3048 : metres;
    return RussianNumber::rounded(length, FieldScale::tapeResolution(unit)) +
           (unit == LengthUnit::feet ? QStringLiteral(" фт · ") : QStringLiteral(" м · ")) +
           RussianNumber::format(metres / speed, 1) + QStringLiteral(" с · ") +
           QString::number(order) + QStringLiteral("-й из ") + QString::number(of);
}

class PanelWindow {
public:
    PanelWindow() {
        fixture.openFigures(kRow);
        TmainForm& main = fixture.window();
        main.show();
        if (!QTest::qWaitForWindowActive(&main)) {
            qWarning("main window not active");
        }
        main.propertiesAction->trigger();
    }
    TmainForm& window() { return fixture.window(); }
    TPropertiesPanel& panel() { return *fixture.window().propertiesPanel; }
    void useFeet() {
        if (window().lengthUnit() != LengthUnit::feet) {
            window().unitsAction->trigger();
        }
    }
    void typeSpeed(const QString& text) {
        QLineEdit* edit = panel().speedEdit;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    MainWindowFixture fixture;
};

} // namespace

class BreakoutRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void rowsAgainstHandComputation_data();
    void rowsAgainstHandComputation();
    void speedTypedKeptAndRemembered_data();
    void speedTypedKeptAndRemembered();
    void rowsFollowTheLayout();
};

void BreakoutRowsTest::rowsAgainstHandComputation_data() {
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("feet");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("leftStartX"); // the layout's own left start; 0: the end's middle
    QTest::addColumn<int>("leftOrder");
    QTest::addColumn<int>("rightOrder");
    QTest::newRow("middle, metres") << 1 << false << 6.0 << 0.0 << 2 << 2;
    QTest::newRow("nearest the left, feet") << 0 << true << 6.0 << 0.0 << 1 << 3;
    QTest::newRow("nearest the right, 4.5 m/s") << 2 << false << 4.5 << 0.0 << 3 << 1;
    QTest::newRow("own start past the first, feet") << 1 << true << 7.25 << 500.0 << 1 << 2;
}

void BreakoutRowsTest::rowsAgainstHandComputation() {
    QFETCH(int, chosen);
    QFETCH(bool, feet);
    QFETCH(double, speed);
    QFETCH(double, leftStartX);
    QFETCH(int, leftOrder);
    QFETCH(int, rightOrder);
    PanelWindow shown;
    if (feet) {
        shown.useFeet();
    }
    shown.typeSpeed(RussianNumber::format(speed, 2));
    double leftStart = kLeftEnd;
    if (leftStartX > 0) {
        SightSettingsCommands(shown.window().layoutDocument())
            .moveStart(StartSide::left, QPointF(leftStartX, kMiddleY));
        leftStart = leftStartX;
    }
    shown.fixture.selectAt({chosen});
    const auto [left, right] = endsOf(kRow.at(std::size_t(chosen)));
    // A start beyond the bunker's left end is nearest its right end.
    const double fromLeft =
        (left > leftStart ? left - leftStart : leftStart - right) / kPixelsPerMetreAlong;
    const double fromRight = (kRightEnd - right) / kPixelsPerMetreAlong;
    const LengthUnit unit = feet ? LengthUnit::feet : LengthUnit::metres;
    QCOMPARE(shown.panel().breakoutLeftLbl->text(), rowText(fromLeft, speed, leftOrder, 3, unit));
    QCOMPARE(shown.panel().breakoutRightLbl->text(),
             rowText(fromRight, speed, rightOrder, 3, unit));
}

void BreakoutRowsTest::speedTypedKeptAndRemembered_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("shownSpeed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("with a comma") << QStringLiteral("4,5") << 4.5 << QStringLiteral("4,5") << false;
    QTest::newRow("with a point") << QStringLiteral("7.25") << 7.25 << QStringLiteral("7,25")
                                  << false;
    QTest::newRow("faster than anyone")
        << QStringLiteral("20") << 12.0 << QStringLiteral("12,0") << false;
    QTest::newRow("crawling") << QStringLiteral("0,1") << 0.5 << QStringLiteral("0,5") << false;
    QTest::newRow("not a number") << QStringLiteral("fast") << 6.0 << QStringLiteral("6,0") << true;
    QTest::newRow("standing still") << QStringLiteral("0") << 6.0 << QStringLiteral("6,0") << true;
}

void BreakoutRowsTest::speedTypedKeptAndRemembered() {
    QFETCH(QString, typed);
    QFETCH(double, speed);
    QFETCH(QString, shownSpeed);
    QFETCH(bool, refused);
    PanelWindow shown;
    shown.fixture.selectAt({1});
    shown.typeSpeed(typed);
    QCOMPARE(shown.panel().speed(), speed);
    QCOMPARE(shown.panel().speedEdit->text(), shownSpeed);
    QCOMPARE(BreakoutSpeedSetting::speed(), speed);
    QCOMPARE(shown.window().statusLabel->text().contains(QStringLiteral("не скорость")), refused);
    const auto [left, right] = endsOf(kRow.at(1));
    QCOMPARE(shown.panel().breakoutLeftLbl->text(),
             rowText((left - kLeftEnd) / kPixelsPerMetreAlong, speed, 2, 3, LengthUnit::metres));
    // The speed is the user's, not the layout's: it is no step.
    QCOMPARE(shown.window().layoutDocument().undoStack().count(), 0);
}

void BreakoutRowsTest::rowsFollowTheLayout() {
    PanelWindow shown;
    TPropertiesPanel& panel = shown.panel();
    LayoutDocument& document = shown.window().layoutDocument();
    shown.fixture.selectAt({0});
    const auto [left, right] = endsOf(kRow.at(0));
    const QString before =
        rowText((left - kLeftEnd) / kPixelsPerMetreAlong, 6, 1, 3, LengthUnit::metres);
    QCOMPARE(panel.breakoutLeftLbl->text(), before);
    // Dragged 400 pixels right by the pointer: past the middle one.
    shown.fixture.dragFigure(shown.window().fieldFigures.at(0), QPoint(400, 0));
    const double moved = 400;
    QCOMPARE(
        panel.breakoutLeftLbl->text(),
        rowText((left + moved - kLeftEnd) / kPixelsPerMetreAlong, 6, 2, 3, LengthUnit::metres));
    QCOMPARE(
        panel.breakoutRightLbl->text(),
        rowText((kRightEnd - right - moved) / kPixelsPerMetreAlong, 6, 2, 3, LengthUnit::metres));
    document.undoStack().undo();
    QCOMPARE(panel.breakoutLeftLbl->text(), before);
    // The left start moved up to the bunker's own line is nearer; undone,
    // the rows are as they were.
    SightSettingsCommands(document).moveStart(StartSide::left, QPointF(150, kMiddleY));
    QCOMPARE(panel.breakoutLeftLbl->text(),
             rowText((left - 150) / kPixelsPerMetreAlong, 6, 1, 3, LengthUnit::metres));
    document.undoStack().undo();
    QCOMPARE(panel.breakoutLeftLbl->text(), before);
    // Several chosen: each has a breakout of its own.
    shown.fixture.selectAt({0, 1});
    QCOMPARE(panel.breakoutLeftLbl->text(), QStringLiteral("у каждой фигуры своё"));
    shown.fixture.selectAt({});
    QCOMPARE(panel.breakoutLeftLbl->text(), QStringLiteral("—"));
}

QTEST_MAIN(BreakoutRowsTest)
#include "tst_breakoutrows.moc"
