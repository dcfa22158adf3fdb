// The layout as data, without any window: the records and what the model
// tells of every change, the selection beside it, and the field's geometry
// for drags, turns and new figures.
#include "base/AppError.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutModel.h"
#include "layout/LayoutSelection.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// These three figures are the stock the edits below are written against. A record read by place
// needs their order: in a fresh model the brick becomes 1 at place 0, the cylinder 2 at place 1
// and the tree 3 at place 2. Reordering them in fill() would break the literal records in the
// tests.
const LayoutFigure kBrick{QStringLiteral("Br"), QRect(100, 100, 68, 68), 0};
const LayoutFigure kCylinder{QStringLiteral("C"), QRect(300, 200, 36, 36), 0};
const LayoutFigure kTree{QStringLiteral("Tr"), QRect(500, 600, 29, 29), 1};

// The notices of one model, in the order they came, as text.
class Notices : public QObject {
public:
    // The connections use this object as context, so they end with it. It keeps no reference to
    // the model. Model and listener share a thread, so each slot runs inside the emit and the
    // texts stand in the order of the signals.
    explicit Notices(LayoutModel& model) {
        const auto list = [](const QList<FigureId>& ids) {
            QStringList numbers;
            for (const FigureId id : ids) {
                numbers.append(QString::number(id));
            }
            return numbers.join(QLatin1Char(','));
        };
        connect(&model, &LayoutModel::figuresAdded, this, [this, list](const QList<FigureId>& ids) {
            seen.append(QStringLiteral("added ") + list(ids));
        });
        connect(&model, &LayoutModel::figuresAboutToBeRemoved, this,
                [this, list](const QList<FigureId>& ids) {
                    seen.append(QStringLiteral("leaving ") + list(ids));
                });
        connect(&model, &LayoutModel::figuresRemoved, this,
                [this, list](const QList<FigureId>& ids) {
                    seen.append(QStringLiteral("removed ") + list(ids));
                });
        connect(&model, &LayoutModel::figuresChanged, this,
                [this, list](const QList<FigureId>& ids) {
                    seen.append(QStringLiteral("changed ") + list(ids));
                });
        connect(&model, &LayoutModel::sheetChanged, this,
                [this, list] { seen.append(QStringLiteral("sheet")); });
        connect(&model, &LayoutModel::modelReset, this,
                [this, list] { seen.append(QStringLiteral("reset")); });
        connect(&model, &LayoutModel::countChanged, this,
                [this, list](int count) { seen.append(QStringLiteral("count %1").arg(count)); });
    }
    // Taking also empties the list, so a comparison sees just the notices since the previous take.
    QStringList take() { return std::exchange(seen, {}); }

private:
    QStringList seen;
};

// A model of the brick (1), the cylinder (2) and the tree (3).
void fill(LayoutModel& model) {
    FieldDocument document;
    document.figures = {kBrick, kCylinder, kTree};
    model.reset(document);
}

} // namespace

// Lets an edit travel through the QVariant columns of the data functions. It has to stand before
// the first addColumn or QFETCH that names FigureEdit, and outside any namespace.
Q_DECLARE_METATYPE(FigureEdit)

class LayoutModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editsTellWhatChangedByIdentity();
    void aReversedEditRestoresTheRecords_data();
    void aReversedEditRestoresTheRecords();
    void editsThatCannotBeMadeChangeNothing_data();
    void editsThatCannotBeMadeChangeNothing();
    void aFollowerMayRefuseAnEdit();
    void resetReportsTheCountOnce();
    void theSelectionFollowsTheRecords();
    void aDraggedBoxKeepsToThePlayingArea_data();
    void aDraggedBoxKeepsToThePlayingArea();
    void aTurnRecentresTheBox_data();
    void aTurnRecentresTheBox();
};

void LayoutModelTest::editsTellWhatChangedByIdentity() {
    LayoutModel model;
    Notices notices(model);
    fill(model);
    QCOMPARE(notices.take(), (QStringList{"reset", "count 3"}));
    QCOMPARE(model.ids(), (QList<FigureId>{1, 2, 3}));
    QCOMPARE(model.snapshot(), (LayoutSnapshot{kBrick, kCylinder, kTree}));

    // The middle one goes, the brick moves, a new one joins between them.
    FigureEdit edit;
    // A removed or added record reads identity, place, figure; a changed one reads identity,
    // figure before, figure after.
    edit.removed.push_back({2, 1, kCylinder});
    LayoutFigure moved = kBrick;
    moved.box.translate(5, 5);
    edit.changed.push_back({1, kBrick, moved});
    // The highest identity so far is 3, so the next is 4. The 2 that this edit frees is not handed
    // out again.
    const FigureId fresh = model.newId();
    QCOMPARE(fresh, FigureId(4));
    // Place 1 is where the figure stands in the finished list: with 2 gone the list is 1, 3, and
    // the insertion makes it 1, 4, 3.
    edit.added.push_back({fresh, 1, kCylinder});
    model.apply(edit);
    // One figure left and one came, so the total is 3 as before, yet the count is still told. It
    // comes last, after the removals, the changes and the additions.
    QCOMPARE(notices.take(),
             (QStringList{"leaving 2", "removed 2", "changed 1", "added 4", "count 3"}));
    QCOMPARE(model.ids(), (QList<FigureId>{1, 4, 3}));
    QCOMPARE(model.indexOf(3), 2);
    QCOMPARE(model.indexOf(2), -1);
    QCOMPARE(model.figure(1), std::optional<LayoutFigure>(moved));

    // What a figure already is, and figures no longer listed, are no change.
    FigureEdit nothing;
    nothing.changed.push_back({1, moved, moved});
    nothing.changed.push_back({2, kCylinder, kBrick});
    nothing.removed.push_back({2, 0, kCylinder});
    model.apply(nothing);
    QCOMPARE(notices.take(), QStringList{});

    // Putting back an equal sheet must stay silent; a notice comes just when a value differs.
    SheetSettings sheet = model.sheet();
    model.setSheet(sheet);
    QCOMPARE(notices.take(), QStringList{});
    sheet.eventName = QStringLiteral("Кубок");
    model.setSheet(sheet);
    QCOMPARE(notices.take(), QStringList{"sheet"});
    QCOMPARE(model.document().eventName, QStringLiteral("Кубок"));
    QCOMPARE(model.document().figures, model.snapshot());
}

void LayoutModelTest::aReversedEditRestoresTheRecords_data() {
    QTest::addColumn<FigureEdit>("edit");
    LayoutFigure turned = FieldGeometry::turned(kBrick, 1);
    FigureEdit turn;
    turn.changed.push_back({1, kBrick, turned});
    QTest::newRow("a change") << turn;
    FigureEdit removeTwo;
    removeTwo.removed.push_back({1, 0, kBrick});
    // Places of removed figures refer to the list before the edit, so the tree is at 2 although
    // the brick goes too. Reversed, the brick returns at 0 and the tree at 2, which rebuilds 1, 2,
    // 3 from the lone 2.
    removeTwo.removed.push_back({3, 2, kTree});
    QTest::newRow("two removed") << removeTwo;
    FigureEdit insert;
    // Added places run upwards and count the figures added before them: 10 at 0 gives 10, 1, 2, 3;
    // 11 at 2 gives 10, 1, 11, 2, 3; 12 at 5 then lands at the end.
    insert.added.push_back({10, 0, kTree});
    insert.added.push_back({11, 2, kBrick});
    insert.added.push_back({12, 5, kCylinder});
    QTest::newRow("added among them") << insert;
    FigureEdit all = removeTwo;
    all.changed.push_back({2, kCylinder, FieldGeometry::turned(kCylinder, 3)});
    all.added.push_back({20, 1, kBrick});
    QTest::newRow("all at once") << all;
}

// Goes through do, undo and redo. Whole records are compared, not just figures, so an undone
// removal must bring back the old identity as well as the old place.
void LayoutModelTest::aReversedEditRestoresTheRecords() {
    QFETCH(FigureEdit, edit);
    LayoutModel model;
    fill(model);
    const std::vector<FigureRecord> before = model.records();
    model.apply(edit);
    // Without this check an edit that did nothing would pass the comparison after the undo.
    QVERIFY(model.records() != before);
    const std::vector<FigureRecord> after = model.records();
    model.apply(edit.reversed());
    QCOMPARE(model.records(), before);
    model.apply(edit);
    QCOMPARE(model.records(), after);
    // New identities never repeat one the edit brought.
    for (const FigureRecord& record : after) {
        QVERIFY(model.newId() > record.id);
    }
}

void LayoutModelTest::editsThatCannotBeMadeChangeNothing_data() {
    QTest::addColumn<FigureEdit>("edit");
    QTest::addColumn<QString>("error");
    FigureEdit unknown;
    // A removal that could be made goes along with the bad addition, so the unchanged records
    // prove that the edit is refused as a whole and not half applied.
    unknown.removed.push_back({1, 0, kBrick});
    unknown.added.push_back({10, 0, {QStringLiteral("Zz"), QRect(1, 1, 9, 9), 0}});
    QTest::newRow("unknown kind") << unknown << QStringLiteral("Unknown figure kind Zz");
    FigureEdit twice;
    twice.added.push_back({2, 0, kBrick});
    QTest::newRow("an identity listed") << twice << QStringLiteral("A figure is listed twice");
    FigureEdit full;
    // The model already holds three figures, so maxFigures - 2 more make one too many. Identities
    // from 100 up keep clear of 1 to 3, so that the limit is the rule that refuses.
    for (int i = 0; i < LayoutModel::maxFigures - 2; ++i) {
        full.added.push_back({FigureId(100 + i), 3, kTree});
    }
    QTest::newRow("past the limit") << full << QStringLiteral("The field is full");
}

void LayoutModelTest::editsThatCannotBeMadeChangeNothing() {
    QFETCH(FigureEdit, edit);
    QFETCH(QString, error);
    LayoutModel model;
    fill(model);
    Notices notices(model);
    const std::vector<FigureRecord> before = model.records();
    try {
        model.apply(edit);
        QFAIL("the edit was made");
    } catch (const AppError& e) {
        QCOMPARE(e.text(), error);
    }
    QCOMPARE(model.records(), before);
    QCOMPARE(notices.take(), QStringList{});
    // One fewer fits.
    if (edit.added.size() > 2) {
        edit.added.pop_back();
        model.apply(edit);
        QCOMPARE(model.count(), LayoutModel::maxFigures);
        QVERIFY(model.isFull());
    }
}

void LayoutModelTest::aFollowerMayRefuseAnEdit() {
    LayoutModel model;
    FieldDocument noTrees;
    noTrees.figures = {kBrick, kCylinder};
    model.reset(noTrees);
    // A follower that cannot show trees.
    int refused = 0;
    // Runs inside the model's notices, when the new records can already be looked up by identity.
    // The refusal is made there, and the caller of apply() or reset() gets it as an AppError.
    const auto look = [&](const QList<FigureId>& ids) {
        for (const FigureId id : ids) {
            if (model.figure(id)->code == kTree.code) {
                ++refused;
                model.refuseChange(QStringLiteral("No trees here"));
            }
        }
    };
    connect(&model, &LayoutModel::figuresAdded, &model, look);
    connect(&model, &LayoutModel::modelReset, &model, [&] { look(model.ids()); });
    const std::vector<FigureRecord> before = model.records();
    FigureEdit edit;
    // The cylinder's removal is told before the tree's arrival, so by the time the follower
    // refuses, the model has to take back a removal too.
    edit.removed.push_back({2, 1, kCylinder});
    edit.added.push_back({7, 0, kTree});
    QVERIFY_THROWS_EXCEPTION(AppError, model.apply(edit));
    QCOMPARE(refused, 1);
    refused = 0;
    QCOMPARE(model.records(), before);
    FieldDocument trees;
    trees.figures = {kBrick, kTree};
    // A sheet value is changed along with the figures, so that the comparison with a default sheet
    // below shows that a refused reset restores both.
    trees.eventName = QStringLiteral("Лес");
    QVERIFY_THROWS_EXCEPTION(AppError, model.reset(trees));
    QCOMPARE(refused, 1);
    QCOMPARE(model.records(), before);
    QCOMPARE(model.sheet(), SheetSettings{});
    // Anything else goes through.
    FigureEdit bricks;
    // An earlier refusal must not linger: the next edit without a tree is made as usual.
    bricks.added.push_back({8, 2, kBrick});
    model.apply(bricks);
    QCOMPARE(model.count(), 3);
}

void LayoutModelTest::resetReportsTheCountOnce() {
    LayoutModel model;
    Notices notices(model);
    // The counts grow, shrink, stay the same, drop to nothing and rise again. The repeated 2 shows
    // that a reset tells the count even when it is unchanged.
    for (const int count : {4, 2, 2, 0, 3}) {
        FieldDocument document;
        for (int i = 0; i < count; ++i) {
            document.figures.push_back({QStringLiteral("Tr"), QRect(100 + 40 * i, 100, 29, 29), 0});
        }
        model.reset(document);
        QCOMPARE(notices.take(), (QStringList{"reset", QStringLiteral("count %1").arg(count)}));
        QCOMPARE(model.snapshot(), document.figures);
    }
    // Records put back keep their identities.
    std::vector<FigureRecord> records{{40, kBrick}, {7, kTree}};
    model.reset(SheetSettings{}, records);
    QCOMPARE(model.records(), records);
    QCOMPARE(model.newId(), FigureId(41));
}

void LayoutModelTest::theSelectionFollowsTheRecords() {
    LayoutModel model;
    fill(model);
    LayoutSelection selection(model);
    QSignalSpy changes(&selection, &LayoutSelection::changed);
    // The unlisted 99 is dropped, and the rest come out in layout order, not in the order given.
    // With no current figure named, current() is 0.
    selection.set({3, 1, 99});
    QCOMPARE(selection.ids(), (QList<FigureId>{1, 3}));
    QCOMPARE(selection.current(), FigureId(0));
    selection.set({3, 1}, 3);
    QCOMPARE(selection.current(), FigureId(3));
    QCOMPARE(changes.count(), 2);
    // The same two figures were set again and only the current one differed. That still counts as
    // a change, but the first list, the figures that joined, is empty; the second holds those that
    // left.
    QCOMPARE(changes.last().at(0).value<QList<FigureId>>(), QList<FigureId>{});
    selection.toggle(2);
    QCOMPARE(selection.ids(), (QList<FigureId>{1, 2, 3}));
    QCOMPARE(selection.current(), FigureId(2));
    // Toggling the current figure off leaves no current one; it does not pass to a neighbour.
    selection.toggle(2);
    QCOMPARE(selection.current(), FigureId(0));
    selection.add({2});
    selection.selectAll();
    QCOMPARE(selection.size(), 3);
    QCOMPARE(selection.current(), FigureId(2));

    // A figure that leaves the layout leaves the selection, telling so.
    changes.clear();
    FigureEdit edit;
    edit.removed.push_back({2, 1, kCylinder});
    model.apply(edit);
    QCOMPARE(selection.ids(), (QList<FigureId>{1, 3}));
    QCOMPARE(selection.current(), FigureId(0));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(1).value<QList<FigureId>>(), QList<FigureId>{2});
    selection.select(1);
    QCOMPARE(selection.ids(), QList<FigureId>{1});
    model.reset(FieldDocument{});
    QVERIFY(selection.isEmpty());
    // The model is empty now, so identity 1 is no longer listed and selecting it has no effect.
    selection.select(1);
    QVERIFY(selection.isEmpty());
}

void LayoutModelTest::aDraggedBoxKeepsToThePlayingArea_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside") << 68 << QPoint(300, 200) << QPoint(300, 200);
    QTest::newRow("left edge") << 68 << QPoint(10, 200) << QPoint(53, 200);
    QTest::newRow("top edge") << 68 << QPoint(300, -40) << QPoint(300, 50);
    // The free area ends at 1300 - 18 = 1282, so a box 68 wide can start at 1214 at most.
    QTest::newRow("right edge") << 68 << QPoint(1500, 200) << QPoint(1214, 200);
    QTest::newRow("bottom edge") << 68 << QPoint(300, 1200) << QPoint(300, 964);
    QTest::newRow("corner") << 68 << QPoint(-500, 2000) << QPoint(53, 964);
    // A box 1250 wide has its right limit at 1300 - 1250 - 18 = 32, left of the left limit 53. The
    // right limit decides first: 20 is not past 32, so the left limit lifts it to 53, while 40 is
    // past it and becomes 32.
    QTest::newRow("too wide, short of the right limit")
        << 1250 << QPoint(20, 200) << QPoint(53, 200);
    QTest::newRow("too wide, past it") << 1250 << QPoint(40, 200) << QPoint(32, 200);
}

void LayoutModelTest::aDraggedBoxKeepsToThePlayingArea() {
    QFETCH(int, width);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, expected);
    const FieldGeometry field;
    QCOMPARE(field.draggedPlace(wanted, QSize(width, 68)), expected);
    // The group's limits hold the same range, or only the left limit where
    // the box is wider than the free width.
    const QRect limits = field.dragLimits(QSize(width, 68));
    QCOMPARE(limits.topLeft(), QPoint(53, 50));
    // The rectangle holds places for the box's top left corner, and QRect::right() is inclusive,
    // so it is itself the last allowed x: 1214 for a width of 68. For 1250 the range shrinks to
    // the single place 53.
    QCOMPARE(limits.right(), width < 1229 ? 1300 - width - 18 : 53);
    QCOMPARE(limits.bottom(), 964);
}

void LayoutModelTest::aTurnRecentresTheBox_data() {
    QTest::addColumn<QString>("code");
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        QTest::addRow("%s", kind.code) << QString::fromLatin1(kind.code);
    }
}

// Single steps round a whole turn: the box takes each step's size about
// the centre it had, as the figure's own turn moves it (by half the
// difference, rounded towards the old corner), and comes back where it was.
void LayoutModelTest::aTurnRecentresTheBox() {
    QFETCH(QString, code);
    const int side = FigureCatalogue::kindForCode(code)->size;
    const std::optional<LayoutFigure> placed = FieldGeometry::newFigure(code, QPoint(400, 300));
    QVERIFY(placed.has_value());
    // Halves are whole numbers: a side of 29 gives 29 / 2 = 14, so the box would start at 386,
    // 286.
    QCOMPARE(placed->box, QRect(400 - side / 2, 300 - side / 2, side, side));
    LayoutFigure figure = *placed;
    for (int step = 1; step <= 8; ++step) {
        // The second argument is the step to reach, not the number of steps to add; the eighth
        // turn therefore asks for 0.
        const LayoutFigure next = FieldGeometry::turned(figure, quint8(step % 8));
        const int w = figure.box.width();
        const int to = figureBoxSide(side, step);
        QCOMPARE(next.box.size(), QSize(to, to));
        // With sides of 68 and 97, say, the corner moves by -14 on the way out and by 14 on the
        // way back. Both halves drop the same fraction, so no drift builds up over the turn.
        const int shift = step % 2 != 0 ? -((to - w) / 2) : (w - to) / 2;
        QCOMPARE(next.box.topLeft(), figure.box.topLeft() + QPoint(shift, shift));
        QCOMPARE(int(next.step), step % 8);
        figure = next;
    }
    QCOMPARE(figure, *placed);
    QCOMPARE(FieldGeometry::newFigure(QStringLiteral("Zz"), QPoint(1, 1)), std::nullopt);
}

// No application object is created, so these tests must not come to depend on an event loop;
// directly delivered signals need none.
QTEST_APPLESS_MAIN(LayoutModelTest)
#include "tst_layoutmodel.moc"
