// Editing with symmetry on: every edit of a figure with a twin is made,
// mirrored, to the twin in the same undo step; switching symmetry on adds
// only the twins still missing; the mirror button keeps stacking copies.
#include "editing/clipboard/FigureClipboard.h"
#include "editing/files/LayoutFiles.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/SymmetryTwins.h"
#include "support/MainWindowFixture.h"
#include "support/TwinLayout.h"

#include <QAction>
#include <QCursor>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

using twinLayout::at;
const SymmetryTwins& kSymmetry = twinLayout::symmetry;
const LayoutFigure& kBrick = twinLayout::brick;
const LayoutFigure& kElbow = twinLayout::elbow;
const LayoutFigure& kCentre = twinLayout::centre;
const LayoutFigure& kLonely = twinLayout::lonely;
const LayoutSnapshot& kLayout = twinLayout::figures;

enum class Edit {
    toolbarAdd,
    toolbarAddOnTheLine,
    drag,
    groupDrag,
    dragOnTheLine,
    nudge,
    turnKey,
    turnButton,
    deleteKey,
    deleteButton,
    paste,
    duplicate
};

} // namespace

Q_DECLARE_METATYPE(Edit)

class SymmetricEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editsReachTheTwin_data();
    void editsReachTheTwin();
    void switchingOnAddsOnlyMissingTwins_data();
    void switchingOnAddsOnlyMissingTwins();
    void aBunkerOnTheLineLeavesItAndComesBack_data();
    void aBunkerOnTheLineLeavesItAndComesBack();
    void mirrorButtonStillStacks();
    void symmetryIsSavedWithTheLayout();
};

void SymmetricEditingTest::editsReachTheTwin_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<LayoutSnapshot>("expected");
    const LayoutFigure brick = kLayout[0], brickTwin = kLayout[1];
    const LayoutFigure elbow = kLayout[2], elbowTwin = kLayout[3];

    // The default window shows the field from its corner, the area beside
    // the rulers 832 by 443 wide: a new "C" goes to the middle of the part
    // of the left half that shows (53 to 667.5, middle 360) at the area's
    // middle height (221), box from (342, 203); its twin at
    // 1335 - 342 - 36 = 957.
    const LayoutFigure added{QStringLiteral("C"), QRect(342, 203, 36, 36), 0};
    LayoutSnapshot withAdded = kLayout;
    withAdded.push_back(added);
    withAdded.push_back(at(added, QPoint(957, 203)));
    QTest::newRow("toolbar add") << Edit::toolbarAdd << withAdded;
    // With the whole field showing the middle is on the centre line: the
    // new figure goes to the middle of the left half instead, never onto
    // the line, and gains its twin.
    LayoutSnapshot atFit = kLayout;
    atFit.push_back(at(added, QPoint(342, 517)));
    atFit.push_back(at(added, QPoint(957, 517)));
    QTest::newRow("toolbar add, the whole field showing") << Edit::toolbarAddOnTheLine << atFit;

    LayoutSnapshot dragged = kLayout;
    dragged[0] = at(brick, QPoint(230, 320));
    dragged[1] = at(brickTwin, QPoint(1037, 320));
    QTest::newRow("drag") << Edit::drag << dragged;

    LayoutSnapshot group = kLayout;
    group[0] = at(brick, QPoint(180, 310));
    group[1] = at(brickTwin, QPoint(1087, 310));
    group[2] = at(elbow, QPoint(280, 610));
    group[3] = at(elbowTwin, QPoint(982, 610));
    QTest::newRow("group drag") << Edit::groupDrag << group;

    // The giant M on the line, dragged sideways, leaves it and gains its
    // twin: 1335 - 634 - 168 = 533, turned the mirrored way (8 - 2).
    LayoutSnapshot centre = kLayout;
    centre[4] = at(kCentre, QPoint(634, 730));
    centre.push_back(at(kCentre, QPoint(533, 730), -1, 6));
    QTest::newRow("drag off the line") << Edit::dragOnTheLine << centre;

    LayoutSnapshot nudged = kLayout;
    nudged[2] = at(elbow, QPoint(302, 601));
    nudged[3] = at(elbowTwin, QPoint(960, 601));
    QTest::newRow("nudge") << Edit::nudge << nudged;

    // A brick turned a step: its box grows to 96 about its centre, 14 up
    // and left; the twin turns the other way (step 7) and stays its mirror.
    LayoutSnapshot turned = kLayout;
    turned[0] = at(brick, QPoint(186, 286), 96, 1);
    turned[1] = at(brickTwin, QPoint(1053, 286), 96, 7);
    QTest::newRow("turn key") << Edit::turnKey << turned;
    // The elbow's own turn button: step 1 (box 103, 15 up and left); its
    // twin mirrors to step 6 - 1 = 5.
    LayoutSnapshot elbowTurned = kLayout;
    elbowTurned[2] = at(elbow, QPoint(285, 585), 103, 1);
    elbowTurned[3] = at(elbowTwin, QPoint(947, 585), 103, 5);
    QTest::newRow("turn button") << Edit::turnButton << elbowTurned;

    QTest::newRow("delete key") << Edit::deleteKey
                                << LayoutSnapshot{brick, brickTwin, kCentre, kLonely};
    QTest::newRow("delete button on the twin")
        << Edit::deleteButton << LayoutSnapshot{elbow, elbowTwin, kCentre, kLonely};

    // A copied brick lands a metre off and gets a twin of its own.
    LayoutSnapshot pasted = kLayout;
    pasted.push_back(at(brick, QPoint(227, 327)));
    pasted.push_back(at(brick, QPoint(1040, 327)));
    QTest::newRow("paste") << Edit::paste << pasted;
    // A duplicated pair: the copies go the mirrored ways and stay twins.
    LayoutSnapshot duplicated = kLayout;
    duplicated.push_back(at(brick, QPoint(227, 327)));
    duplicated.push_back(at(brickTwin, QPoint(1040, 327)));
    QTest::newRow("duplicate") << Edit::duplicate << duplicated;
}

void SymmetricEditingTest::editsReachTheTwin() {
    QFETCH(Edit, edit);
    QFETCH(LayoutSnapshot, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout, true);
    if (edit == Edit::toolbarAdd) {
        window.resize(TmainForm::initialSize);
    }
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCursor::setPos(window.mapToGlobal(QPoint(-100, -100)));
    LayoutDocument& editor = window.layoutDocument();
    QUndoStack& history = editor.undoStack();
    const LayoutModel& model = window.layoutModel();
    const QList<TFieldFigure*> figures = window.fieldFigures;

    switch (edit) {
    case Edit::toolbarAdd:
    case Edit::toolbarAddOnTheLine:
        QVERIFY(fixture.clickKind(4) != nullptr);
        break;
    case Edit::drag:
        fixture.dragFigure(figures.at(0), QPoint(30, 20));
        break;
    case Edit::groupDrag:
        fixture.selectAt({0, 2});
        fixture.dragFigure(figures.at(0), QPoint(-20, 10));
        break;
    case Edit::dragOnTheLine:
        fixture.dragFigure(figures.at(4), QPoint(50, 30));
        break;
    case Edit::nudge:
        fixture.selectAt({2});
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Down);
        break;
    case Edit::turnKey:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_R);
        break;
    case Edit::turnButton:
        figures.at(2)->rotateBtnClick();
        break;
    case Edit::deleteKey:
        fixture.selectAt({2});
        QTest::keyClick(&window, Qt::Key_Delete);
        break;
    case Edit::deleteButton:
        figures.at(1)->deleteBtnClick();
        break;
    case Edit::paste:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        break;
    case Edit::duplicate:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        break;
    }
    deliverPostedEvents();
    QCOMPARE(model.snapshot(), expected);
    QCOMPARE(history.count(), 1);
    // Every pair is still a pair.
    QCOMPARE(kSymmetry.missingTwins(model.placedFigures()), LayoutSnapshot{});

    history.undo();
    QCOMPARE(model.snapshot(), kLayout);
    history.redo();
    QCOMPARE(model.snapshot(), expected);
    QVERIFY(fixture.errors.isEmpty());
}

void SymmetricEditingTest::switchingOnAddsOnlyMissingTwins_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("mirror them") << true;
    QTest::newRow("leave them") << false;
}

void SymmetricEditingTest::switchingOnAddsOnlyMissingTwins() {
    QFETCH(bool, answer);
    QList<int> asked;
    MainWindowFixture fixture([&](TmainForm::Options& options) {
        options.askMirrorMissing = [&](QWidget*, int missing) {
            asked.append(missing);
            return answer;
        };
    });
    TmainForm& window = fixture.window();
    // Half mirrored: the bricks are a pair, the elbow has no twin yet, the
    // temple is alone on the right and the giant M is on the line.
    const LayoutSnapshot half{kLayout[0], kLayout[1], kElbow, kCentre, kLonely};
    fixture.openFigures(half, false);
    QUndoStack& history = window.layoutDocument().undoStack();
    window.symmetryAction->trigger();
    QCOMPARE(asked, QList<int>{1});
    QVERIFY(window.layoutDocument().isSymmetric());
    QVERIFY(window.symmetryAction->isChecked());
    LayoutSnapshot expected = half;
    if (answer) {
        expected.push_back(kSymmetry.mirrored(kElbow));
    }
    QCOMPARE(window.layoutModel().snapshot(), expected);
    QCOMPARE(history.count(), 1);
    // One step takes both back.
    history.undo();
    QVERIFY(!window.layoutDocument().isSymmetric());
    QVERIFY(!window.symmetryAction->isChecked());
    QCOMPARE(window.layoutModel().snapshot(), half);

    // Over a symmetric layout nothing is asked and nothing added.
    history.redo();
    window.symmetryAction->trigger();
    QVERIFY(!window.layoutDocument().isSymmetric());
    fixture.openFigures(kLayout, false);
    window.symmetryAction->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(window.layoutModel().snapshot(), kLayout);
}

void SymmetricEditingTest::aBunkerOnTheLineLeavesItAndComesBack_data() {
    QTest::addColumn<bool>("withKeys");
    QTest::addColumn<int>("back");
    // Off by 40 pixels to the right, then back by as much, or by more: the
    // pair meets on the line and stops there.
    QTest::newRow("dragged") << false << -40;
    QTest::newRow("dragged back past the line") << false << -120;
    QTest::newRow("nudged with the arrow keys") << true << -40;
}

void SymmetricEditingTest::aBunkerOnTheLineLeavesItAndComesBack() {
    QFETCH(bool, withKeys);
    QFETCH(int, back);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout, true);
    const LayoutModel& model = window.layoutModel();
    QUndoStack& history = window.layoutDocument().undoStack();
    TFieldFigure* giant = window.fieldFigures.at(4);
    const auto move = [&](int dx) {
        if (!withKeys) {
            fixture.dragFigure(giant, QPoint(dx, 0));
            return;
        }
        fixture.selectAt({4});
        for (int i = 0; i < std::abs(dx) / 10; ++i) {
            QTest::keyClick(&window, dx < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
        }
    };

    // Off the line: the giant M (584 .. 751) moves to 624 and its twin
    // comes at 1335 - 624 - 168 = 543, turned the mirrored way.
    move(40);
    deliverPostedEvents();
    LayoutSnapshot off = kLayout;
    off[4] = at(kCentre, QPoint(624, 700));
    off.push_back(at(kCentre, QPoint(543, 700), -1, 6));
    QCOMPARE(model.snapshot(), off);
    QCOMPARE(window.fieldFigures.size(), 7);
    QVERIFY2(window.statusLabel->text().contains(QStringLiteral("получила пару")),
             qPrintable(window.statusLabel->text()));
    const int offSteps = history.count();

    // Back: the two meet on the line and become one, whatever the drag
    // asked for beyond that.
    move(back);
    deliverPostedEvents();
    QCOMPARE(model.snapshot(), kLayout);
    QCOMPARE(window.fieldFigures.size(), 6);
    QCOMPARE(window.fieldFigures.at(4), giant);
    QVERIFY2(window.statusLabel->text().contains(QStringLiteral("стали одной фигурой")),
             qPrintable(window.statusLabel->text()));

    // One undo brings the pair back (nudges before the last one merge into
    // one step), the start after that.
    history.undo();
    QCOMPARE(model.count(), 7);
    QCOMPARE(model.snapshot().back(), kSymmetry.mirrored(model.snapshot().at(4)));
    if (!withKeys) {
        QCOMPARE(model.snapshot(), off);
        QCOMPARE(history.index(), offSteps);
    }
    history.setIndex(0);
    QCOMPARE(model.snapshot(), kLayout);
    QVERIFY(fixture.errors.isEmpty());
}

void SymmetricEditingTest::mirrorButtonStillStacks() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout, true);
    window.mirrorFieldBtnClick();
    // Both left-half figures are copied again on top of their twins.
    const LayoutSnapshot after = window.layoutModel().snapshot();
    QCOMPARE(after.size(), kLayout.size() + 2);
    QCOMPARE(after.at(6), kLayout[1]);
    QCOMPARE(after.at(7), kLayout[3]);
}

void SymmetricEditingTest::symmetryIsSavedWithTheLayout() {
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout, false);
    window.symmetryAction->trigger();
    fixture.selectAt({0});
    QTest::keyClick(&window, Qt::Key_Right);
    fixture.saveLayoutPath = dir.filePath(QStringLiteral("cup.qvfield"));
    QVERIFY(window.layoutFiles().saveAs());
    const LayoutSnapshot saved = window.layoutModel().snapshot();

    MainWindowFixture reopened;
    TmainForm& other = reopened.window();
    QVERIFY(other.layoutFiles().open(fixture.saveLayoutPath));
    QVERIFY(other.layoutDocument().isSymmetric());
    QVERIFY(other.symmetryAction->isChecked());
    QCOMPARE(other.layoutModel().snapshot(), saved);
    // Still symmetric after opening: an edit reaches the twin.
    reopened.selectAt({0});
    QTest::keyClick(&other, Qt::Key_Left);
    QCOMPARE(other.layoutModel().snapshot(), kLayout);
}

QTEST_MAIN(SymmetricEditingTest)
#include "tst_symmetricediting.moc"
