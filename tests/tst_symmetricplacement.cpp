// With symmetry on a figure on the centre line is not trapped there: moved
// sideways it leaves the line and gains its twin, a pair brought together
// on the line becomes one figure again, and a new figure never lands on the
// line by itself. Made with the commands the window's gestures use, on a
// document without a window, undone and redone.
#include "base/ErrorDisplay.h"
#include "layout/Annotation.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/SymmetricPlacement.h"
#include "support/TwinLayout.h"

#include <QTest>
#include <QUndoStack>

namespace {

using twinLayout::at;
const SymmetryTwins& kSymmetry = twinLayout::symmetry;
const LayoutFigure& kBrick = twinLayout::brick;
const LayoutFigure& kLonely = twinLayout::lonely;
// 168 wide: its middle half a pixel right of the line (1335 - 584 - 168 =
// 583 is its mirror image, half a pixel left).
const LayoutFigure& kGiant = twinLayout::centre;
// 61 wide, an odd width: exactly on the line.
const LayoutFigure kDorito{QStringLiteral("MD"), QRect(637, 300, 61, 61), 0};

enum class Gesture { nudge, drag };

struct Layout {
    explicit Layout(const LayoutSnapshot& figures)
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)), commands(document) {
        FieldDocument start;
        start.figures = figures;
        start.symmetric = true;
        document.load(start);
        QObject::connect(&commands, &FigureCommands::refused,
                         [this](const QString& text) { refusals.append(text); });
        QObject::connect(&commands, &FigureCommands::noted,
                         [this](const QString& text) { notes.append(text); });
    }

    // Moves the figure by dx along the field (and dy across) as the keys
    // nudge the selection, or as the tool drags it: the group it leads,
    // moved as one and let go.
    void move(Gesture gesture, FigureId id, int dx, int dy = 0) {
        document.selection().select(id);
        if (gesture == Gesture::nudge) {
            // As the arrow keys do it: ten at a time with Shift, then ones.
            const int sign = dx < 0 ? -1 : 1;
            for (int left = std::abs(dx); left > 0; left -= std::min(left, 10)) {
                commands.nudgeSelection(QPoint(sign * std::min(left, 10), 0));
            }
            if (dy != 0) {
                commands.nudgeSelection(QPoint(0, dy));
            }
            return;
        }
        const GroupDragPlan plan(id, commands.dragGroup(id));
        const QPoint start = document.model().figure(id)->box.topLeft();
        const GroupDragPlan::Move moved = plan.moveFor(start + QPoint(dx, dy));
        std::vector<std::pair<FigureId, QPoint>> places;
        for (const GroupDragPlan::Member& member : plan.members()) {
            places.emplace_back(member.id, GroupDragPlan::placeOf(member, moved.shift));
        }
        commands.moveFigures(places);
    }

    LayoutDocument document;
    FigureCommands commands;
    QStringList refusals;
    QStringList notes;
};

} // namespace

Q_DECLARE_METATYPE(Gesture)

class SymmetricPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aFigureLeavesTheLineAndComesBack_data();
    void aFigureLeavesTheLineAndComesBack();
    void twinsBroughtTogetherBecomeOne_data();
    void twinsBroughtTogetherBecomeOne();
    void alongTheLineNothingChanges();
    void aFullFieldHoldsTheFigureOnTheLine();
    void aNewFigureNeverLandsOnTheLine_data();
    void aNewFigureNeverLandsOnTheLine();
    void copiesBesideTheLineGainTwins();
    void aLaneComesAlongInTheSameStep();
    void aTwinKeepsItsOwnName();
};

void SymmetricPlacementTest::initTestCase() {
    ErrorDisplay::setSink([](const QString& message) { QFAIL(qPrintable(message)); });
}

void SymmetricPlacementTest::aFigureLeavesTheLineAndComesBack_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<LayoutFigure>("figure");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    for (const Gesture gesture : {Gesture::nudge, Gesture::drag}) {
        const char* name = gesture == Gesture::nudge ? "nudged" : "dragged";
        QTest::addRow("giant M %s a pixel right", name) << gesture << kGiant << 1 << 0;
        QTest::addRow("giant M %s left and down", name) << gesture << kGiant << -37 << 12;
        QTest::addRow("dorito %s a pixel left", name) << gesture << kDorito << -1 << 0;
        QTest::addRow("dorito %s far right", name) << gesture << kDorito << 300 << -20;
    }
}

void SymmetricPlacementTest::aFigureLeavesTheLineAndComesBack() {
    QFETCH(Gesture, gesture);
    QFETCH(LayoutFigure, figure);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const LayoutSnapshot start{kBrick, kSymmetry.mirrored(kBrick), figure};
    Layout layout(start);
    LayoutModel& model = layout.document.model();
    QUndoStack& history = layout.document.undoStack();
    QCOMPARE(layout.document.currentTwins().value(3), FigureId(3));

    // Off the line: where it was moved, and its mirror image beside it.
    layout.move(gesture, 3, dx, dy);
    LayoutFigure moved = figure;
    moved.box.translate(dx, dy);
    QCOMPARE(model.snapshot(),
             (LayoutSnapshot{start[0], start[1], moved, kSymmetry.mirrored(moved)}));
    QCOMPARE(layout.document.currentTwins().value(3), FigureId(4));
    // The first step that moved it off the line gave it its twin (a run of
    // nudges after it is a step of its own).
    const int off = history.count();
    QCOMPARE(off, gesture == Gesture::drag || (std::abs(dx) <= 10 && dy == 0) ? 1 : 2);
    history.setIndex(1);
    QCOMPARE(model.count(), 4);
    QCOMPARE(layout.document.currentTwins().value(3), FigureId(4));
    history.setIndex(off);
    QCOMPARE(layout.notes.size(), 1);
    QVERIFY(layout.refusals.isEmpty());
    // The twin is symmetry's, not a choice: the moved figure stays chosen.
    QCOMPARE(layout.document.selection().ids(), QList<FigureId>{3});

    // Back, up or down first: the two meet on the line and are one figure
    // again, in the last step.
    layout.move(gesture, 3, 0, -dy);
    QCOMPARE(model.count(), 4);
    layout.move(gesture, 3, -dx, 0);
    QCOMPARE(model.snapshot(), start);
    QCOMPARE(model.ids(), (QList<FigureId>{1, 2, 3}));
    QCOMPARE(layout.document.currentTwins().value(3), FigureId(3));
    QCOMPARE(layout.refusals.size(), 1);
    QVERIFY2(layout.refusals.constFirst().contains(QStringLiteral("стали одной фигурой")),
             qPrintable(layout.refusals.constFirst()));

    // One undo brings both back; undone to the start, the line again.
    history.undo();
    QCOMPARE(model.count(), 4);
    QCOMPARE(layout.document.currentTwins().value(3), FigureId(4));
    history.setIndex(0);
    QCOMPARE(model.snapshot(), start);
    history.setIndex(history.count());
    QCOMPARE(model.snapshot(), start);
}

void SymmetricPlacementTest::twinsBroughtTogetherBecomeOne_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<FigureId>("moved");
    QTest::addColumn<int>("dx");
    QTest::addColumn<LayoutFigure>("joined");
    // The bricks (68 wide) at 200 and 1067 lie 867 half pixels off the
    // line, either way. They meet half a pixel right of it, at 634 (1335 -
    // 634 - 68 = 633 would be the twin): 434 pixels from the left, 433 from
    // the right, and no further.
    for (const Gesture gesture : {Gesture::nudge, Gesture::drag}) {
        const char* name = gesture == Gesture::nudge ? "nudged" : "dragged";
        QTest::addRow("the left one %s to the line", name)
            << gesture << FigureId(1) << 434 << at(kBrick, QPoint(634, 300));
        QTest::addRow("the right one %s to the line", name)
            << gesture << FigureId(2) << -433 << at(kBrick, QPoint(634, 300));
        QTest::addRow("the right one %s a pixel too far", name)
            << gesture << FigureId(2) << -434 << at(kBrick, QPoint(634, 300));
    }
    // A drag asking for more stops where they meet. (Nudged on, the figure
    // on the line leaves it again.)
    QTest::newRow("the left one dragged past the line")
        << Gesture::drag << FigureId(1) << 900 << at(kBrick, QPoint(634, 300));
    QTest::newRow("the right one dragged past the line")
        << Gesture::drag << FigureId(2) << -700 << at(kBrick, QPoint(634, 300));
}

void SymmetricPlacementTest::twinsBroughtTogetherBecomeOne() {
    QFETCH(Gesture, gesture);
    QFETCH(FigureId, moved);
    QFETCH(int, dx);
    QFETCH(LayoutFigure, joined);
    const LayoutSnapshot start{kBrick, kSymmetry.mirrored(kBrick), kLonely};
    Layout layout(start);
    LayoutModel& model = layout.document.model();
    layout.move(gesture, moved, dx);
    // The one moved stays, on the line, its own twin; the other is gone.
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.figure(moved), std::optional(joined));
    QVERIFY(kSymmetry.isOnLine(joined.box));
    QCOMPARE(layout.document.currentTwins().value(moved), moved);
    QCOMPARE(layout.refusals.size(), 1);
    // The step that joined them, undone, brings both back as a pair.
    QUndoStack& history = layout.document.undoStack();
    history.undo();
    QCOMPARE(model.count(), 3);
    const QHash<FigureId, FigureId> twins = layout.document.currentTwins();
    QCOMPARE(twins.value(1), FigureId(2));
    history.setIndex(0);
    QCOMPARE(model.snapshot(), start);
}

void SymmetricPlacementTest::alongTheLineNothingChanges() {
    // Up and down the line the figure stays alone; turned on it, it stays
    // its own twin.
    const LayoutSnapshot start{kGiant, kLonely};
    for (const Gesture gesture : {Gesture::nudge, Gesture::drag}) {
        Layout layout(start);
        layout.move(gesture, 1, 0, 40);
        QCOMPARE(layout.document.model().snapshot(),
                 (LayoutSnapshot{at(kGiant, kGiant.box.topLeft() + QPoint(0, 40)), kLonely}));
        layout.commands.turnSelection(1);
        QCOMPARE(layout.document.model().count(), 2);
        QCOMPARE(layout.document.currentTwins().value(1), FigureId(1));
        QVERIFY(layout.notes.isEmpty());
        QVERIFY(layout.refusals.isEmpty());
    }
}

void SymmetricPlacementTest::aFullFieldHoldsTheFigureOnTheLine() {
    // 511 figures and the giant M on the line: no room for its twin.
    LayoutSnapshot figures(LayoutModel::maxFigures - 1, kLonely);
    figures.push_back(kGiant);
    const FigureId giant = FigureId(LayoutModel::maxFigures);
    for (const Gesture gesture : {Gesture::nudge, Gesture::drag}) {
        Layout layout(figures);
        layout.move(gesture, giant, 30, 20);
        // It moves along the line only, and the status line says why.
        QCOMPARE(layout.document.model().count(), LayoutModel::maxFigures);
        QCOMPARE(layout.document.model().figure(giant),
                 std::optional(at(kGiant, kGiant.box.topLeft() + QPoint(0, 20))));
        // The keys say why at once; a drag says it while it runs (the tool).
        if (gesture == Gesture::nudge) {
            QCOMPARE(layout.refusals.size(), 3);
            QCOMPARE(layout.refusals.constLast(), SymmetricPlacement::heldOnLineText());
        }
    }
    // With room for one twin it leaves the line.
    figures.erase(figures.begin());
    Layout layout(figures);
    layout.move(Gesture::nudge, giant - 1, 30);
    QCOMPARE(layout.document.model().count(), LayoutModel::maxFigures);
}

void SymmetricPlacementTest::aNewFigureNeverLandsOnTheLine_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("box");
    // The line is at 667.5; left of it a box ends at 667 at most, right of
    // it one starts at 668.
    QTest::newRow("cylinder asked for on the line")
        << QStringLiteral("C") << QPoint(667, 300) << QRect(631, 282, 36, 36);
    QTest::newRow("cylinder a pixel right of it")
        << QStringLiteral("C") << QPoint(669, 300) << QRect(668, 282, 36, 36);
    QTest::newRow("giant M with its middle on the line")
        << QStringLiteral("GM") << QPoint(668, 500) << QRect(668, 416, 168, 168);
    QTest::newRow("a cylinder clear of the line stays where asked")
        << QStringLiteral("C") << QPoint(300, 300) << QRect(282, 282, 36, 36);
}

void SymmetricPlacementTest::aNewFigureNeverLandsOnTheLine() {
    QFETCH(QString, code);
    QFETCH(QPoint, centre);
    QFETCH(QRect, box);
    Layout layout({});
    layout.commands.addKind(code, centre);
    const LayoutFigure added{code, box, 0};
    QCOMPARE(layout.document.model().snapshot(),
             (LayoutSnapshot{added, kSymmetry.mirrored(added)}));
    QVERIFY(!kSymmetry.crossesLine(box));
}

void SymmetricPlacementTest::copiesBesideTheLineGainTwins() {
    // A metre beside the line (27 pixels each way) a copy of the giant M
    // is off the line and gets its twin; pasted with its middle on the
    // line, it is alone there.
    const LayoutFigure beside = at(kGiant, kGiant.box.topLeft() + QPoint(27, 27));
    {
        Layout layout({kGiant});
        layout.document.selection().select(1);
        layout.commands.duplicateSelection();
        QCOMPARE(layout.document.model().snapshot(),
                 (LayoutSnapshot{kGiant, beside, kSymmetry.mirrored(beside)}));
    }
    {
        Layout layout({kGiant});
        layout.commands.pasteFigures({kGiant}, std::nullopt, 1);
        QCOMPARE(layout.document.model().snapshot(),
                 (LayoutSnapshot{kGiant, beside, kSymmetry.mirrored(beside)}));
        layout.commands.pasteFigures({kGiant}, QPointF(667.5, 200), 1);
        QCOMPARE(layout.document.model().count(), 4);
        QVERIFY(kSymmetry.isOnLine(layout.document.model().snapshot().back().box));
    }
}

QTEST_APPLESS_MAIN(SymmetricPlacementTest)
#include "tst_symmetricplacement.moc"

void SymmetricPlacementTest::aLaneComesAlongInTheSameStep() {
    // A lane chosen with a figure on the line: the nudge that takes the
    // figure off the line, gaining its twin, moves the lane too, and one
    // undo puts both back.
    FieldDocument start;
    start.figures = {kGiant};
    start.symmetric = true;
    const Annotation lane{AnnotationKind::lane, {{200, 300}, {400, 350}}};
    start.annotations = {lane};
    Layout layout({});
    layout.document.load(start);
    LayoutSelection& selection = layout.document.selection();
    selection.setChosen(layout.document.model().ids(), layout.document.model().annotationIds());
    layout.commands.nudgeSelection(QPoint(10, 0));

    const LayoutModel& model = layout.document.model();
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.annotations().front().annotation.points,
             (std::vector<QPoint>{{210, 300}, {410, 350}}));
    QCOMPARE(layout.document.undoStack().count(), 1);
    layout.document.undoStack().undo();
    QCOMPARE(model.count(), 1);
    QCOMPARE(model.annotations().front().annotation, lane);
}

void SymmetricPlacementTest::aTwinKeepsItsOwnName() {
    // A file may give twins different names; moving one moves the other
    // mirrored but leaves its name alone.
    LayoutFigure left = at(kBrick, QPoint(300, 300));
    left.name = QStringLiteral("Дом");
    LayoutFigure right = kSymmetry.mirrored(left);
    right.name = QStringLiteral("D2");
    Layout layout({left, right});
    const FigureId leader = layout.document.model().ids().front();
    layout.move(Gesture::drag, leader, 20, 5);

    const LayoutModel& model = layout.document.model();
    QCOMPARE(model.count(), 2);
    const LayoutFigure twin = *model.figure(model.ids().back());
    QCOMPARE(twin.name, QStringLiteral("D2"));
    QCOMPARE(twin.box, kSymmetry.mirrored(*model.figure(leader)).box);
}
