// The commands on a layout with no window at all: every edit the user can
// make of the figures, made on the document's model, undone and redone,
// the records (identities and states) compared each time; with symmetry
// on, each reaching the twins in the same step.
#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/clipboard/FigureClipboard.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/symmetry/SymmetrySwitch.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "support/TwinLayout.h"

#include <QMimeData>
#include <QSet>
#include <QTest>
#include <QUndoStack>

namespace {

// Identities 1 to 6 in the layout's order.
using twinLayout::at;
const SymmetryTwins& kSymmetry = twinLayout::symmetry;
const LayoutFigure& kBrick = twinLayout::brick;
// A twin's left edge is 1335 minus the figure's left and width: the brick at 200, 68 wide, gives
// 1335 - 200 - 68 = 1067. The expected twins below follow the same sum.
const LayoutFigure kBrickTwin{QStringLiteral("Br"), QRect(1067, 300, 68, 68), 0};
const LayoutFigure& kElbow = twinLayout::elbow;
// 1335 - 300 - 73 = 962. The mirrored step depends on the kind: an elbow at step 0 has its twin at
// step 6, while a brick at step 0 has a twin at step 0 too.
const LayoutFigure kElbowTwin{QStringLiteral("E"), QRect(962, 600, 73, 73), 6};
const LayoutFigure& kLonely = twinLayout::lonely;
// Positions here count from 0 and identities from 1, so the elbow is index 2 in the expected
// layouts and identity 3 in the commands; their twins are indices 1 and 3, identities 2 and 4.
const LayoutSnapshot& kLayout = twinLayout::figures;

// The layout comes in by value, so the caller's stays as it was. The keys are positions, not
// identities, and must lie within the layout, as nothing checks them.
LayoutSnapshot replaced(LayoutSnapshot figures, const QList<std::pair<int, LayoutFigure>>& by) {
    for (const auto& [index, figure] : by) {
        figures[std::size_t(index)] = figure;
    }
    return figures;
}

// Keeps the order of what is left, which matters because snapshots are compared in order. An index
// outside the layout simply removes nothing.
LayoutSnapshot without(const LayoutSnapshot& figures, const QList<int>& indices) {
    LayoutSnapshot result;
    for (int i = 0; i < int(figures.size()); ++i) {
        if (!indices.contains(i)) {
            result.push_back(figures[std::size_t(i)]);
        }
    }
    return result;
}

// New figures are expected at the end of the layout, in the order given here; a figure added
// together with its twin comes before it.
LayoutSnapshot with(LayoutSnapshot figures, const LayoutSnapshot& more) {
    figures.insert(figures.end(), more.begin(), more.end());
    return figures;
}

// One value for each case of Layout::make(). The test rows name an edit by its value, so a new one
// needs both its case there and a row in the table.
enum class Edit {
    addKind,
    dragWithTheGroup,
    nudge,
    turnSelection,
    turnSelectionBack,
    figuresOwnTurn,
    deleteSelection,
    figuresOwnDelete,
    duplicate,
    pasteBeside,
    pasteAtAPoint,
    pasteFromTheClipboard,
    cut,
    mirror,
    clear,
    switchSymmetryOn,
    newLayout,
};

// A document on the figures, with the commands and the clipboard on it.
struct Layout {
    // The figures and the symmetry flag come in through load() and not through the commands. The
    // undo history is therefore still empty when the edit starts, and its count afterwards is the
    // number of steps that edit made.
    explicit Layout(const LayoutSnapshot& figures, bool symmetric)
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)), commands(document),
          clipboard(document, commands) {
        FieldDocument start;
        start.figures = figures;
        start.symmetric = symmetric;
        document.load(start);
    }

    void select(const QList<FigureId>& ids) { document.selection().set(ids); }

    // Makes one edit the way the user would, setting the selection first where the command works
    // on it. Twins are left out of the selection, so with symmetry on it is up to the commands to
    // reach them.
    void make(Edit edit) {
        switch (edit) {
        case Edit::addKind:
            commands.addKind(QStringLiteral("C"), QPoint(431, 231));
            break;
        case Edit::dragWithTheGroup: {
            // As the tool drags the brick: the group it leads, moved as one.
            select({1, 3});
            // Identity 1 leads. shiftFor() takes the place wanted for the leader's top left corner
            // and gives back the shift for the group: (200, 300) wanted at (180, 310) gives (-20,
            // 10), which also takes the elbow to (280, 610).
            const GroupDragPlan plan(1, commands.dragGroup(1));
            const QPoint shift = plan.shiftFor(kBrick.box.topLeft() + QPoint(-20, 10));
            std::vector<std::pair<FigureId, QPoint>> places;
            for (const GroupDragPlan::Member& member : plan.members()) {
                places.emplace_back(member.id, GroupDragPlan::placeOf(member, shift));
            }
            // The places go over in one call, because the whole drag has to be a single step of
            // the history.
            commands.moveFigures(places);
            break;
        }
        case Edit::nudge:
            select({3});
            // The three shifts add up to (2, 1), which takes the elbow from (300, 600) to (302,
            // 601).
            commands.nudgeSelection(QPoint(1, 0));
            commands.nudgeSelection(QPoint(1, 0));
            commands.nudgeSelection(QPoint(0, 1));
            break;
        case Edit::turnSelection:
            select({1});
            commands.turnSelection(1);
            break;
        case Edit::turnSelectionBack:
            select({1});
            commands.turnSelection(-1);
            break;
        case Edit::figuresOwnTurn:
            // Takes an identity and the step to reach, and needs no selection, unlike
            // turnSelection(), which takes a change of step.
            commands.turnFigureTo(3, 1);
            break;
        case Edit::deleteSelection:
            select({3});
            commands.deleteSelection();
            break;
        case Edit::figuresOwnDelete:
            // Asks for the brick's twin, not the brick, so the symmetric row also shows that
            // deleting the right figure of a pair takes the left one.
            commands.deleteFigure(2);
            break;
        case Edit::duplicate:
            select({1});
            commands.duplicateSelection();
            break;
        case Edit::pasteBeside:
            // With no point given, the copy lands 27 pixels right and down of the original: (200,
            // 300) becomes (227, 327).
            commands.pasteFigures({kBrick}, std::nullopt, 1);
            break;
        case Edit::pasteAtAPoint:
            commands.pasteFigures({kBrick, kLonely}, QPointF(600, 500), 1);
            break;
        case Edit::pasteFromTheClipboard: {
            QMimeData data;
            // The brick travels as the bytes of the fragment format under its own MIME type, so
            // this edit also covers reading them back. The data is handed over directly and does
            // not go through the system clipboard.
            data.setData(FigureFragmentFormat::mimeType, FigureFragmentFormat::toJson({kBrick}));
            clipboard.paste(data);
            clipboard.paste(data);
            break;
        }
        case Edit::cut:
            select({1});
            clipboard.cutSelection();
            break;
        case Edit::mirror:
            commands.mirrorLeftHalf();
            break;
        case Edit::clear:
            commands.clear();
            break;
        case Edit::switchSymmetryOn:
            // The first callback answers true to whatever number it is given and the second drops
            // its text, so the switch needs nobody to answer it.
            SymmetrySwitch::switchTo(
                document, true, [](int) { return true; }, [](const QString&) {});
            break;
        case Edit::newLayout:
            document.newLayout();
            break;
        }
    }

    // Members are built in this order and destroyed in reverse. The commands are built on the
    // document, and the clipboard on both, so the document has to stay first and the clipboard
    // last.
    LayoutDocument document;
    FigureCommands commands;
    FigureClipboard clipboard;
};

// Sets make it possible to subtract one state from another and find the figures that came or went,
// whatever their order.
QSet<FigureId> idsOf(const std::vector<FigureRecord>& records) {
    QSet<FigureId> ids;
    for (const FigureRecord& record : records) {
        ids.insert(record.id);
    }
    return ids;
}

} // namespace

// Lets Edit be the type of a test data column, for addColumn() and QFETCH. The macro has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class FigureCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyEditUndoesAndRedoes_data();
    void everyEditUndoesAndRedoes();
    void mirroringAFullFieldStopsAtTheLimit();
    void aFullFieldAddsNothing();
};

void FigureCommandsTest::initTestCase() {
    // Runs once before the tests, so an error shown during any of them counts as a failure. QFAIL
    // returns from the lambda only: the code that reported the error carries on.
    ErrorDisplay::setSink([](const QString& message) { QFAIL(qPrintable(message)); });
}

void FigureCommandsTest::everyEditUndoesAndRedoes_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<LayoutSnapshot>("start");
    QTest::addColumn<LayoutSnapshot>("expected");
    QTest::addColumn<int>("steps");

    // The place asked for is the centre: (431, 231) less half of 36 is (413, 213). The twin in the
    // next row is at 1335 - 413 - 36 = 886.
    const LayoutFigure cylinder{QStringLiteral("C"), QRect(413, 213, 36, 36), 0};
    QTest::newRow("add a kind") << Edit::addKind << false << kLayout << with(kLayout, {cylinder})
                                << 1;
    QTest::newRow("add a kind, its twin too")
        << Edit::addKind << true << kLayout
        << with(kLayout, {cylinder, at(cylinder, QPoint(886, 213))}) << 1;

    QTest::newRow("drag a group") << Edit::dragWithTheGroup << false << kLayout
                                  << replaced(kLayout, {{0, at(kBrick, QPoint(180, 310))},
                                                        {2, at(kElbow, QPoint(280, 610))}})
                                  << 1;
    QTest::newRow("drag a group, the twins mirrored")
        << Edit::dragWithTheGroup << true << kLayout
        << replaced(kLayout, {{0, at(kBrick, QPoint(180, 310))},
                              {1, at(kBrickTwin, QPoint(1087, 310))},
                              {2, at(kElbow, QPoint(280, 610))},
                              {3, at(kElbowTwin, QPoint(982, 610))}})
        << 1;

    // Three nudges of the same figures make one step.
    QTest::newRow("nudge") << Edit::nudge << false << kLayout
                           << replaced(kLayout, {{2, at(kElbow, QPoint(302, 601))}}) << 1;
    // The twin goes left as the elbow goes right, but both go down: 1335 - 302 - 73 = 960, and 601
    // for the two of them.
    QTest::newRow("nudge, the twin mirrored")
        << Edit::nudge << true << kLayout
        << replaced(kLayout,
                    {{2, at(kElbow, QPoint(302, 601))}, {3, at(kElbowTwin, QPoint(960, 601))}})
        << 1;

    // A brick turned a step grows to 96 about its centre, 14 up and left;
    // its twin turns the other way and stays its mirror.
    const LayoutFigure brickTurned = at(kBrick, QPoint(186, 286), 96, 1);
    QTest::newRow("turn the selection")
        << Edit::turnSelection << false << kLayout << replaced(kLayout, {{0, brickTurned}}) << 1;
    // The twin's place comes from the grown box: 1335 - 186 - 96 = 1053. Step 1 mirrors to step 7.
    QTest::newRow("turn the selection, the twin the other way")
        << Edit::turnSelection << true << kLayout
        << replaced(kLayout, {{0, brickTurned}, {1, at(kBrickTwin, QPoint(1053, 286), 96, 7)}})
        << 1;
    // Steps run from 0 to 7 and wrap, so one back from 0 is 7, and the twin gets 1. The box is the
    // same 96 pixels as for a turn forward.
    QTest::newRow("turn the selection back")
        << Edit::turnSelectionBack << true << kLayout
        << replaced(kLayout, {{0, at(brickTurned, QPoint(186, 286), 96, 7)},
                              {1, at(kBrickTwin, QPoint(1053, 286), 96, 1)}})
        << 1;
    // The elbow's own button: step 1, box 103, 15 up and left; its twin
    // mirrors to step 6 - 1.
    QTest::newRow("a figure's own turn")
        << Edit::figuresOwnTurn << true << kLayout
        << replaced(kLayout, {{2, at(kElbow, QPoint(285, 585), 103, 1)},
                              {3, at(kElbowTwin, QPoint(947, 585), 103, 5)}})
        << 1;

    QTest::newRow("delete the selection")
        << Edit::deleteSelection << false << kLayout << without(kLayout, {2}) << 1;
    QTest::newRow("delete the selection and its twin")
        << Edit::deleteSelection << true << kLayout << without(kLayout, {2, 3}) << 1;
    QTest::newRow("a figure's own delete")
        << Edit::figuresOwnDelete << false << kLayout << without(kLayout, {1}) << 1;
    QTest::newRow("a figure's own delete takes its twin")
        << Edit::figuresOwnDelete << true << kLayout << without(kLayout, {0, 1}) << 1;

    // One metre is 27 field pixels either way.
    QTest::newRow("duplicate") << Edit::duplicate << false << kLayout
                               << with(kLayout, {at(kBrick, QPoint(227, 327))}) << 1;
    // Only the brick is selected, yet both are copied. The second copy is the mirror of the first,
    // 1335 - 227 - 68 = 1040, so it moves 27 to the left and not to the right.
    QTest::newRow("duplicate a pair: the copies stay twins")
        << Edit::duplicate << true << kLayout
        << with(kLayout, {at(kBrick, QPoint(227, 327)), at(kBrickTwin, QPoint(1040, 327))}) << 1;
    QTest::newRow("paste beside") << Edit::pasteBeside << true << kLayout
                                  << with(kLayout, {at(kBrick, QPoint(227, 327)),
                                                    at(kBrick, QPoint(1040, 327))})
                                  << 1;
    // The pair spans (200, 150) .. (939, 367), middle (570, 259): moved by
    // (30, 241) to put it at (600, 500).
    QTest::newRow("paste at a point")
        << Edit::pasteAtAPoint << false << kLayout
        << with(kLayout, {at(kBrick, QPoint(230, 541)), at(kLonely, QPoint(930, 391))}) << 1;
    // Pasted twice: a metre further the second time.
    QTest::newRow("paste from the clipboard")
        << Edit::pasteFromTheClipboard << false << kLayout
        << with(kLayout, {at(kBrick, QPoint(227, 327)), at(kBrick, QPoint(254, 354))}) << 2;
    QTest::newRow("cut a pair") << Edit::cut << true << kLayout << without(kLayout, {0, 1}) << 1;

    // The left half is copied whatever symmetry says, onto the twins.
    QTest::newRow("mirror") << Edit::mirror << true << kLayout
                            << with(kLayout, {kBrickTwin, kElbowTwin}) << 1;
    QTest::newRow("clear") << Edit::clear << false << kLayout << LayoutSnapshot{} << 1;
    // Leaves the elbow without its twin. Switching symmetry on puts the new twin at the end of the
    // layout, not back in its old position.
    const LayoutSnapshot half = without(kLayout, {3});
    QTest::newRow("switch symmetry on: the missing twin comes")
        << Edit::switchSymmetryOn << false << half << with(half, {kElbowTwin}) << 1;
    QTest::newRow("new layout") << Edit::newLayout << true << kLayout << LayoutSnapshot{} << 1;
}

// Each row is checked in three states: after the edit, after undoing it, and after redoing it.
// Snapshots are compared with the expected figures; records, which carry the identities as well,
// are compared with each other.
void FigureCommandsTest::everyEditUndoesAndRedoes() {
    QFETCH(Edit, edit);
    QFETCH(bool, symmetric);
    QFETCH(LayoutSnapshot, start);
    QFETCH(LayoutSnapshot, expected);
    QFETCH(int, steps);
    Layout layout(start, symmetric);
    LayoutModel& model = layout.document.model();
    QUndoStack& history = layout.document.undoStack();
    // A copy, not a reference, since the model changes underneath and this state is needed again
    // after the undo.
    const std::vector<FigureRecord> before = model.records();
    layout.make(edit);
    QCOMPARE(model.snapshot(), expected);
    QCOMPARE(history.count(), steps);
    // Every pair is still a pair.
    if (layout.document.isSymmetric()) {
        // The condition asks the document and not the row, because one of the edits switches
        // symmetry on itself.
        QCOMPARE(kSymmetry.missingTwins(model.placedFigures()), LayoutSnapshot{});
    }
    const std::vector<FigureRecord> after = model.records();
    // Figures a step brought come selected, and nothing else.
    const QSet<FigureId> came = idsOf(after) - idsOf(before);
    // Two pastes bring figures in two steps, and the difference covers both, so it cannot be held
    // against the selection left by the last one.
    if (!came.isEmpty() && steps == 1) {
        const QList<FigureId> selected = layout.document.selection().ids();
        QCOMPARE(QSet<FigureId>(selected.cbegin(), selected.cend()), came);
    }

    // Back, and forward again to the very same records, identities and all.
    history.setIndex(0);
    QCOMPARE(model.records(), before);
    // Matters for the edits that may change more than figures: undoing the switch has to turn
    // symmetry off again, and undoing a new layout has to leave it on.
    QCOMPARE(layout.document.isSymmetric(), symmetric);
    // Figures an undo brings back come selected.
    const QSet<FigureId> back = idsOf(before) - idsOf(after);
    // Undoing a new layout also brings figures back, but their selection is not compared here.
    // Undoing a clear is, and expects the whole layout selected.
    if (!back.isEmpty() && edit != Edit::newLayout) {
        const QList<FigureId> selected = layout.document.selection().ids();
        QCOMPARE(QSet<FigureId>(selected.cbegin(), selected.cend()), back);
    }
    history.setIndex(steps);
    // Redo has to bring back the same identities; a redo that made fresh figures would match the
    // snapshot but fail here.
    QCOMPARE(model.records(), after);
}

void FigureCommandsTest::mirroringAFullFieldStopsAtTheLimit() {
    // 510 figures, five of them in the left half: two copies fit, and the
    // rest of the left half is not copied.
    LayoutSnapshot figures(505, kLonely);
    // The bricks stand at 100, 180, 260, 340 and 420. The last ends at 488, well to the left of
    // the middle, which is half of 1335.
    for (int i = 0; i < 5; ++i) {
        figures.push_back(at(kBrick, QPoint(100 + 80 * i, 300)));
    }
    Layout layout(figures, false);
    int pauses = 0;
    try {
        layout.commands.mirrorLeftHalf([&pauses] { ++pauses; });
        QFAIL("the field had room for every copy");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Error try mirroring field :("));
    }
    const LayoutModel& model = layout.document.model();
    // The copies that fit stay, although the command ended in an exception: 510 and 2 make 512.
    // The callback ran twice, for two copies.
    QCOMPARE(model.count(), LayoutModel::maxFigures);
    QCOMPARE(pauses, 2);
    // The second copy is the last figure, the mirror of the brick at 180, so the left half is
    // copied in layout order.
    QCOMPARE(model.snapshot().back(), at(kBrick, QPoint(1335 - 180 - 68, 300)));
    QCOMPARE(layout.document.undoStack().count(), 1);
    // Full: nothing more, and no empty step.
    QVERIFY_THROWS_EXCEPTION(AppError, layout.commands.mirrorLeftHalf());
    QCOMPARE(layout.document.undoStack().count(), 1);
    // One undo takes both copies away, as the part that was done before the exception is a single
    // step.
    layout.document.undoStack().undo();
    QCOMPARE(model.snapshot(), figures);
}

void FigureCommandsTest::aFullFieldAddsNothing() {
    Layout layout(LayoutSnapshot(511, kLonely), false);
    QString said;
    // A refusal to add comes as a signal, not an exception, so the text is caught here and cleared
    // before each further check.
    QObject::connect(&layout.commands, &FigureCommands::refused,
                     [&said](const QString& text) { said = text; });
    // With symmetry a figure and its twin would be two.
    layout.document.setSymmetric(true);
    // One place is free and the pair needs two. Neither is added: the figure does not go in
    // without its twin.
    layout.commands.addKind(QStringLiteral("C"), QPoint(300, 300));
    QCOMPARE(layout.document.model().count(), 511);
    QCOMPARE(said, QStringLiteral("Фигуры не добавлены: на поле помещается не больше 512, а их "
                                  "стало бы 513."));
    // Asked for on the centre line it goes off the line, and needs its twin
    // all the same.
    said.clear();
    layout.commands.addKind(QStringLiteral("C"), QPoint(660, 300));
    QCOMPARE(layout.document.model().count(), 511);
    QVERIFY(!said.isEmpty());
    // Without symmetry the same request needs one place, and takes the last.
    layout.document.setSymmetric(false);
    layout.commands.addKind(QStringLiteral("C"), QPoint(660, 300));
    QCOMPARE(layout.document.model().count(), 512);
    said.clear();
    // On a field that is already full, with symmetry off, nothing is added and no refusal is
    // signalled either.
    layout.commands.addKind(QStringLiteral("C"), QPoint(660, 500));
    QCOMPARE(layout.document.model().count(), 512);
    QVERIFY(said.isEmpty());
}

// Creates the application object before the tests run. The moc include below is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(FigureCommandsTest)
#include "tst_figurecommands.moc"
