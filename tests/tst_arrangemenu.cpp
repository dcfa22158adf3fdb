// Lining up and spacing from the window: each operation's keys and menu
// entry do to the selection what the operation does to the same layout on a
// document with no window, as one step named in the history; the entries
// are enabled only while enough bunkers are selected, and no two commands
// of the window share a key.
#include "editing/panels/ArrangeMenu.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/ShownFigureExtents.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using Operation = FigureArrangement::Operation;
// Lets the operation travel through the test table, whose cells are QVariants. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Operation)

namespace {

// Each entry gives a kind's code, its box and its turn in steps. The tests select by index into
// this list, and the differing sizes and turns keep the operations from giving trivial results.
const LayoutSnapshot kLayout{
    {QStringLiteral("Br"), QRect(100, 100, 68, 68), 0},
    {QStringLiteral("C"), QRect(300, 200, 36, 36), 0},
    {QStringLiteral("SD"), QRect(500, 600, 55, 55), 1},
    {QStringLiteral("GM"), QRect(700, 300, 168, 168), 2},
    {QStringLiteral("MT"), QRect(900, 800, 40, 40), 0},
};

// What the operation makes of the layout with these selected, on a
// document of its own.
LayoutSnapshot arrangedAlone(Operation operation, const QList<FigureId>& selected) {
    // Takes the field size and margins from the window, because the field's edge can stop a bunker
    // and a different field could then give a different result.
    LayoutDocument document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4),
                            FieldGeometry(TmainForm::fieldSize, TmainForm::playingAreaMargins));
    FieldDocument start;
    start.figures = kLayout;
    document.load(start);
    FigureCommands commands(document);
    ShownFigureExtents extents;
    // The callback holds a reference to extents, so extents must be declared before the
    // arrangement and outlive it.
    FigureArrangement arrangement(
        document, commands, [&extents](const LayoutFigure& figure) { return extents.of(figure); });
    // The operation works on the document's current selection, so this has to come before arrange.
    document.selection().set(selected);
    arrangement.arrange(operation);
    return document.model().snapshot();
}

} // namespace

// Each test builds its own window through MainWindowFixture and drives it by key or by menu
// action. The outcome is read from the window's layout document and its undo history, not from
// what is drawn.
class ArrangeMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysAndMenuArrange_data();
    void keysAndMenuArrange();
    void entriesNeedEnoughSelected();
    void noTwoCommandsShareAKey();
};

// The key is kept as an int and cast back in the test, which adds Ctrl and Shift to every row.
void ArrangeMenuTest::keysAndMenuArrange_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("key");
    QTest::newRow("left edges") << Operation::alignLeft << int(Qt::Key_Left);
    QTest::newRow("centres across") << Operation::alignCentres << int(Qt::Key_C);
    QTest::newRow("right edges") << Operation::alignRight << int(Qt::Key_Right);
    QTest::newRow("tops") << Operation::alignTops << int(Qt::Key_Up);
    QTest::newRow("centres along") << Operation::alignMiddles << int(Qt::Key_M);
    QTest::newRow("bottoms") << Operation::alignBottoms << int(Qt::Key_Down);
    QTest::newRow("spread along") << Operation::spreadAlong << int(Qt::Key_H);
    QTest::newRow("spread across") << Operation::spreadAcross << int(Qt::Key_V);
}

void ArrangeMenuTest::keysAndMenuArrange() {
    QFETCH(Operation, operation);
    QFETCH(int, key);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.show();
    // Waits until the window is on screen, since the key click and the check of the button's
    // visibility both need it shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fixture.openFigures(kLayout);
    // Index 3 stays unselected, so a command that moved every bunker would not match the expected
    // layout.
    fixture.selectAt({0, 1, 2, 4});
    const QList<FigureId> selected = window.layoutDocument().selection().ids();
    // The ids come from the window's document but are used on a separate one. This holds only as
    // long as both number the figures of the same layout alike.
    const LayoutSnapshot expected = arrangedAlone(operation, selected);
    // If the operation left the layout as it was, a key that did nothing would pass the checks
    // below.
    QVERIFY(expected != kLayout);

    QTest::keyClick(&window, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
    const LayoutModel& model = window.layoutDocument().model();
    QUndoStack& history = window.layoutDocument().undoStack();
    QCOMPARE(model.snapshot(), expected);
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.text(0), FigureArrangement::stepText(operation));

    // The menu's entry does the same, from the caption bar's button.
    history.undo();
    // Back at the starting layout, the menu entry has the same work to do as the key. The
    // selection is not set again, so it must have survived both the operation and the undo.
    QCOMPARE(model.snapshot(), kLayout);
    // The button is looked up by its object name, and findChild gives null when there is no match,
    // so the pointer is checked before use.
    auto* button = window.findChild<QToolButton*>(QStringLiteral("arrangeBtn"));
    QVERIFY(button != nullptr);
    QVERIFY(button->isVisible());
    QCOMPARE(button->menu(), window.arrangeMenu().menu());
    window.arrangeMenu().action(operation)->trigger();
    QCOMPARE(model.snapshot(), expected);
    // The layout can be right although something was reported on the way, so the errors gathered
    // by the fixture must be empty too.
    QCOMPARE(fixture.errors, QStringList());
}

void ArrangeMenuTest::entriesNeedEnoughSelected() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    ArrangeMenu& menu = window.arrangeMenu();
    // Lining up needs at least two bunkers. Spacing needs three, because the two outermost stay
    // put and only those between them move.
    const QList<Operation> lining{Operation::alignLeft,    Operation::alignCentres,
                                  Operation::alignRight,   Operation::alignTops,
                                  Operation::alignMiddles, Operation::alignBottoms};
    const QList<Operation> spacing{Operation::spreadAlong, Operation::spreadAcross};
    // In the menu: along the field, across it, spacing, each with its keys.
    QStringList entries;
    // Turns each entry into its text and keys, with a dash for a separator, so one comparison
    // covers wording, order, grouping and shortcuts. PortableText keeps the key names the same on
    // every platform and in every language.
    for (QAction* action : menu.menu()->actions()) {
        entries.append(action->isSeparator()
                           ? QStringLiteral("-")
                           : action->text() + QLatin1Char(' ') +
                                 action->shortcut().toString(QKeySequence::PortableText));
    }
    QCOMPARE(entries,
             (QStringList{QStringLiteral("По левым краям Ctrl+Shift+Left"),
                          QStringLiteral("Центры в линию поперёк поля Ctrl+Shift+C"),
                          QStringLiteral("По правым краям Ctrl+Shift+Right"), QStringLiteral("-"),
                          QStringLiteral("По верхним краям Ctrl+Shift+Up"),
                          QStringLiteral("Центры в линию вдоль поля Ctrl+Shift+M"),
                          QStringLiteral("По нижним краям Ctrl+Shift+Down"), QStringLiteral("-"),
                          QStringLiteral("Распределить вдоль поля Ctrl+Shift+H"),
                          QStringLiteral("Распределить поперёк поля Ctrl+Shift+V")}));
    // The counts stand on both sides of each limit: 0 and 1 enable nothing, 2 enables lining up
    // only, 3 and 5 enable both, 5 being the whole layout.
    for (const int count : {0, 1, 2, 3, 5}) {
        QList<int> indices;
        for (int i = 0; i < count; ++i) {
            indices.append(i);
        }
        fixture.selectAt(indices);
        for (const Operation operation : lining) {
            QCOMPARE(menu.action(operation)->isEnabled(), count >= 2);
        }
        for (const Operation operation : spacing) {
            QCOMPARE(menu.action(operation)->isEnabled(), count >= 3);
        }
    }
    // Two selected: the keys to space them do nothing.
    fixture.selectAt({0, 1});
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    // An empty history also shows that loading the layout and changing the selection are not undo
    // steps.
    QCOMPARE(window.layoutDocument().undoStack().count(), 0);
}

void ArrangeMenuTest::noTwoCommandsShareAKey() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Maps each key's text to the action last seen with it.
    QHash<QString, const QAction*> owners;
    QStringList clashes;
    // findChildren searches the whole tree below the window, so actions owned by nested panels and
    // menus are compared as well.
    for (const QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString name = key.toString(QKeySequence::PortableText);
            // A key not met yet gives null. An action that lists the same key twice does not clash
            // with itself.
            if (const QAction* owner = owners.value(name); owner != nullptr && owner != action) {
                clashes.append(name + QStringLiteral(": ") + owner->text() + QStringLiteral(", ") +
                               action->text());
            }
            // The newer action replaces the older one, so a third action on the same key is
            // reported against the second.
            owners.insert(name, action);
        }
    }
    QCOMPARE(clashes, QStringList());
    // Without this, a search that found no actions at all would also report no clashes.
    QVERIFY(owners.contains(QStringLiteral("Ctrl+Shift+Left")));
}

// The window and its menus are widgets, so this test needs the full application object that
// QTEST_MAIN creates.
QTEST_MAIN(ArrangeMenuTest)
#include "tst_arrangemenu.moc"
