// Many bunkers at once: selecting by clicks, the band and the keys; moving,
// nudging, turning and deleting the selection as one undo step each; the
// clipboard between two windows; and where new bunkers land.
#include "editing/clipboard/FigureClipboard.h"
#include "editing/clipboard/FigureFragmentFormat.h"
#include "editing/files/FieldDocumentFormat.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

namespace {

// Six figures; the rows below select the C, the SD and the MT.
const LayoutSnapshot kLayout{
    {QStringLiteral("Br"), QRect(100, 100, 68, 68), 0},
    {QStringLiteral("C"), QRect(300, 200, 36, 36), 0},
    {QStringLiteral("SD"), QRect(500, 600, 55, 55), 1},
    {QStringLiteral("GM"), QRect(700, 300, 168, 168), 2},
    {QStringLiteral("MT"), QRect(900, 800, 40, 40), 0},
    {QStringLiteral("X"), QRect(1000, 150, 209, 209), 3},
};
// Places in kLayout, counted from 0 and kept ascending: the helpers below append copies in this
// order, and the checks compare whole lists, order included.
const QList<int> kSelected{1, 2, 4};

// Everything but the figures keeps the value a fresh document has.
FieldDocument documentWith(const LayoutSnapshot& figures) {
    FieldDocument document;
    document.figures = figures;
    return document;
}

// Goes from each selected id to its figure item and then to the item's place in fieldFigures. The
// result keeps the order in which the selection gives its ids, so an expected list must match in
// order as well as in content. A selected id whose item is no longer in the list would show up as
// -1.
QList<int> selectedIndices(TmainForm& window) {
    QList<int> indices;
    for (const FigureId id : window.layoutDocument().selection().ids()) {
        indices.append(
            static_cast<int>(window.fieldFigures.indexOf(window.fieldItems().figureOf(id))));
    }
    return indices;
}

// Calls the figure's own press and release handlers, without sending mouse events through the
// window. There is no movement between the two, so the figure sees a click and not a drag. The
// point is in the picture's own coordinates: half the width serves for both axes.
void clickFigure(TFieldFigure* figure, Qt::KeyboardModifiers keys = {}) {
    const int middle = figure->figureWidth() / 2;
    figure->imagePress(Qt::LeftButton, middle, middle, keys);
    figure->imageMouseUp(Qt::LeftButton);
}

// Works on a copy, so kLayout stays as it is. The indices are not checked against the size, and
// one listed twice would be moved twice.
LayoutSnapshot moved(const LayoutSnapshot& figures, const QList<int>& indices, QPoint by) {
    LayoutSnapshot result = figures;
    for (const int index : indices) {
        result[std::size_t(index)].box.translate(by);
    }
    return result;
}

// The figures that remain close up but keep their order: without {1, 2, 4}, the old places 0, 3
// and 5 become 0, 1 and 2.
LayoutSnapshot without(const LayoutSnapshot& figures, const QList<int>& indices) {
    LayoutSnapshot result;
    for (int i = 0; i < int(figures.size()); ++i) {
        if (!indices.contains(i)) {
            result.push_back(figures.at(std::size_t(i)));
        }
    }
    return result;
}

// The originals stay where they are and the copies go to the end, in the order of the indices.
// With six figures and three indices the copies take places 6, 7 and 8.
LayoutSnapshot withCopies(const LayoutSnapshot& figures, const QList<int>& indices, QPoint by) {
    LayoutSnapshot result = figures;
    for (const int index : indices) {
        LayoutFigure copy = figures.at(std::size_t(index));
        copy.box.translate(by);
        result.push_back(copy);
    }
    return result;
}

// One value for each row of the group test. Each is carried out through the window, by a drag or
// by keys, so the handling of the input is covered along with the command.
enum class GroupOp { drag, nudge, turn, turnBack, remove, cut, duplicate, copyPaste };

// Whether every figure's label and buttons are beside its picture.
bool controlsBesideTheirPictures(TmainForm& window) {
    for (TFieldFigure* figure : window.fieldFigures) {
        if (!controlsBesideThePicture(figure)) {
            // QVERIFY would report only that the whole check was false, so the figure at fault is
            // named here. The search stops at the first one.
            qWarning("controls of figure %s are not beside its picture",
                     qPrintable(figure->figureCaption()));
            return false;
        }
    }
    return true;
}

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the unnamed
// namespace that holds the enum.
Q_DECLARE_METATYPE(GroupOp)

class SelectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this slot once, before the first test function.
    void initTestCase() { qRegisterMetaType<TFieldFigure*>(); }
    void groupOperationsAreOneStep_data();
    void groupOperationsAreOneStep();
    void groupDragStopsWholeAtTheLimits();
    void clicksBandAndKeysSelect();
    void clipboardRoundTripIntoASecondWindow();
    void pasteTakesOnlyFragments_data();
    void pasteTakesOnlyFragments();
    void pastePastTheLimitAddsNothing();
    void deletedFiguresKeepTheirIdentityThroughUndo();
};

// Each row gives an operation and the complete layout expected after it, so figures that should
// not have changed are compared too.
void SelectionTest::groupOperationsAreOneStep_data() {
    QTest::addColumn<GroupOp>("op");
    QTest::addColumn<LayoutSnapshot>("expected");
    // A turn adds one to the step and keeps the middle of the box, while the side changes by the
    // square root of two. The C grows from 36 to 51, and half the difference, 7.5, is cut to 7:
    // 300 becomes 293. The SD starts on an odd step and so shrinks, from 55 to 39, which moves its
    // corner by 8 from 500 to 508.
    const LayoutSnapshot turned{
        kLayout[0],
        {QStringLiteral("C"), QRect(293, 193, 51, 51), 1},
        {QStringLiteral("SD"), QRect(508, 608, 39, 39), 2},
        kLayout[3],
        {QStringLiteral("MT"), QRect(892, 792, 57, 57), 1},
        kLayout[5],
    };
    // One step either way changes an even step to an odd one or the reverse, so the boxes are the
    // same as for the turn forward. Only the steps differ: 0 goes round to 7, and 1 goes to 0.
    LayoutSnapshot turnedBack = turned;
    turnedBack[1].step = 7;
    turnedBack[2].step = 0;
    turnedBack[4].step = 7;
    QTest::newRow("drag") << GroupOp::drag << moved(kLayout, kSelected, QPoint(40, 25));
    // Three presses of Right give 3 pixels, and one press of Down with Shift gives 10.
    QTest::newRow("nudge") << GroupOp::nudge << moved(kLayout, kSelected, QPoint(3, 10));
    QTest::newRow("turn") << GroupOp::turn << turned;
    QTest::newRow("turn back") << GroupOp::turnBack << turnedBack;
    QTest::newRow("delete") << GroupOp::remove << without(kLayout, kSelected);
    // On the field a cut must leave the same layout as a delete.
    QTest::newRow("cut") << GroupOp::cut << without(kLayout, kSelected);
    // One metre is 27 field pixels either way.
    QTest::newRow("duplicate") << GroupOp::duplicate
                               << withCopies(kLayout, kSelected, QPoint(27, 27));
    QTest::newRow("copy and paste")
        << GroupOp::copyPaste << withCopies(kLayout, kSelected, QPoint(27, 27));
}

// Runs one operation on the three selected figures, then checks the document, the number of undo
// steps, and that undo and redo lead exactly back and forth.
void SelectionTest::groupOperationsAreOneStep() {
    QFETCH(GroupOp, op);
    QFETCH(LayoutSnapshot, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    window.activateWindow();
    // Qt lets a shortcut fire only in an active window, so the keys must not be sent before the
    // window has become active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    LayoutDocument& editor = window.layoutDocument();
    QUndoStack& history = editor.undoStack();
    // Taken before the operation, as the state that undo has to restore in full.
    const FieldDocument before = editor.document();
    fixture.selectAt(kSelected);
    // The pointer away from the field: a paste goes beside the originals.
    QCursor::setPos(window.mapToGlobal(QPoint(-100, -100)));

    switch (op) {
    case GroupOp::drag:
        // Only the SD is pulled, but all three selected figures have to follow it by the same
        // distance.
        fixture.dragFigure(window.fieldFigures.at(2), QPoint(40, 25));
        break;
    case GroupOp::nudge:
        // Four key presses in two directions, and still one step is expected below: nudges in a
        // row have to merge in the undo history.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&window, Qt::Key_Right);
        }
        QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
        break;
    case GroupOp::turn:
        QTest::keyClick(&window, Qt::Key_R);
        break;
    case GroupOp::turnBack:
        QTest::keyClick(&window, Qt::Key_R, Qt::ShiftModifier);
        break;
    case GroupOp::remove:
        QTest::keyClick(&window, Qt::Key_Delete);
        break;
    case GroupOp::cut:
        QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
        break;
    case GroupOp::duplicate:
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        break;
    case GroupOp::copyPaste:
        // The copy must leave no step of its own, because the count below allows one for the two
        // keys together.
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    // Lets work that the operation has posted to the event loop run before the state is compared.
    deliverPostedEvents();
    // Starts from the old document and replaces only the figures, so a change to any other part of
    // the document would fail the comparison.
    FieldDocument after = before;
    after.figures = expected;
    QCOMPARE(editor.document(), after);
    QCOMPARE(history.count(), 1);
    if (expected.size() > kLayout.size()) {
        // The copies come selected, the originals no longer.
        QCOMPARE(selectedIndices(window), (QList<int>{6, 7, 8}));
    }

    QVERIFY(controlsBesideTheirPictures(window));

    history.undo();
    QCOMPARE(editor.document(), before);
    // Undoing the only step must also bring the document back to its unmodified state, not just to
    // equal contents.
    QVERIFY(!editor.isModified());
    QVERIFY(controlsBesideTheirPictures(window));
    history.redo();
    QCOMPARE(editor.document(), after);
    QVERIFY(controlsBesideTheirPictures(window));
    QVERIFY(fixture.errors.isEmpty());
}

// The limit has to be worked out for the group, not for each figure. From the left edge at 53, the
// MT under the pointer has 847 pixels of room and the SD 447, but the C only 247. If each stopped
// by itself, the distances between them would change.
void SelectionTest::groupDragStopsWholeAtTheLimits() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    fixture.selectAt(kSelected);
    // Far up and left: the C meets the playing area's corner (53, 50) first,
    // 247 and 150 pixels away; the group stops there whole.
    fixture.dragFigure(window.fieldFigures.at(4), QPoint(-500, -300));
    QCOMPARE(window.layoutModel().snapshot(), moved(kLayout, kSelected, QPoint(-247, -150)));
    QCOMPARE(window.layoutDocument().undoStack().count(), 1);

    // A figure not selected is dragged alone, as always.
    fixture.dragFigure(window.fieldFigures.at(0), QPoint(20, 0));
    // The Br goes from 100 to 120, while the C stays in the corner where the group drag left it,
    // although it was selected when the second drag began.
    QCOMPARE(fieldBoxOf(window, window.fieldFigures.at(0)).topLeft(), QPoint(120, 100));
    QCOMPARE(fieldBoxOf(window, window.fieldFigures.at(1)).topLeft(), QPoint(53, 50));
}

// The steps build on one another: each starts from the selection the step before it has left, so
// moving or removing one changes what the later ones expect.
void SelectionTest::clicksBandAndKeysSelect() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QList<TFieldFigure*> figures = window.fieldFigures;
    QWidget* viewport = window.scrollBox->viewport();

    clickFigure(figures.at(1));
    QCOMPARE(selectedIndices(window), QList<int>{1});
    // Shift adds the clicked figure to the selection.
    clickFigure(figures.at(2), Qt::ShiftModifier);
    QCOMPARE(selectedIndices(window), (QList<int>{1, 2}));
    clickFigure(figures.at(4), Qt::ControlModifier);
    QCOMPARE(selectedIndices(window), (QList<int>{1, 2, 4}));
    QCOMPARE(window.positionLbl->text(), QStringLiteral("Выбрано фигур: 3"));
    // Ctrl switches a figure over: it added the MT above, and here it takes the C out, since that
    // one is already selected.
    clickFigure(figures.at(1), Qt::ControlModifier);
    QCOMPARE(selectedIndices(window), (QList<int>{2, 4}));
    // Every selected figure shows its outline; the others none.
    for (int i = 0; i < figures.size(); ++i) {
        QCOMPARE(figures.at(i)->imageControl()->isSelectedFigure(), i == 2 || i == 4);
    }
    // A plain click on one of several keeps them for a drag, and without
    // a drag leaves only that one selected.
    clickFigure(figures.at(2));
    QCOMPARE(selectedIndices(window), QList<int>{2});

    // A band over the empty field selects what it touches: the C and the
    // SD, whose box it only just reaches.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(250, 150));
    QTest::mouseMove(viewport, QPoint(400, 400));
    QTest::mouseMove(viewport, QPoint(501, 601));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(501, 601));
    QCOMPARE(selectedIndices(window), (QList<int>{1, 2}));
    // With Shift it adds.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(880, 780));
    QTest::mouseMove(viewport, QPoint(950, 850));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(950, 850));
    QCOMPARE(selectedIndices(window), (QList<int>{1, 2, 4}));

    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedIndices(window), (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(window.positionLbl->text(), QStringLiteral("Выбрано фигур: 6"));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(selectedIndices(window).isEmpty());
    // A click on the empty field clears it too.
    window.layoutDocument().selection().selectAll();
    // At (620, 100) there is no figure: the Br ends at x 167, the X begins at x 1000 and the GM at
    // y 300.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(620, 100));
    QVERIFY(selectedIndices(window).isEmpty());
    // Nothing selected: the selection keys do nothing.
    QTest::keyClick(&window, Qt::Key_Delete);
    QCOMPARE(window.fieldFigures.size(), qsizetype(6));
}

// The two windows share nothing but the system clipboard, so the figures have to survive being
// written out and read back.
void SelectionTest::clipboardRoundTripIntoASecondWindow() {
    MainWindowFixture first;
    first.openFigures(kLayout);
    first.selectAt(kSelected);
    first.window().figureClipboard().copySelection();
    // The clipboard owns this object, so it is read at once and not kept for after the next copy.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat(FigureFragmentFormat::mimeType));
    // The same figures as text, for scripts.
    QCOMPARE(FigureFragmentFormat::fromJson(data->text().toUtf8()).figures.size(), std::size_t(3));

    MainWindowFixture second;
    TmainForm& window = second.window();
    // With one figure already there, the first three pasted take places 1 to 3.
    second.openFigures({kLayout[0]});
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The pointer over the field: the group's middle goes under it. The
    // three boxes span (300, 200) .. (940, 840), middle (620, 520).
    const QPoint pointer(700, 600);
    // A paste by key carries no position, so the real pointer is placed, in global coordinates.
    QCursor::setPos(window.scrollBox->viewport()->mapToGlobal(pointer));
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    LayoutSnapshot expected{kLayout[0]};
    for (const int index : kSelected) {
        LayoutFigure copy = kLayout.at(std::size_t(index));
        // The group moves by (700, 600) - (620, 520) = (80, 80), so the C lands at (380, 280). One
        // shift for all three keeps their places relative to each other.
        copy.box.translate(pointer - QPoint(620, 520));
        expected.push_back(copy);
    }
    QCOMPARE(window.layoutModel().snapshot(), expected);
    QCOMPARE(selectedIndices(window), (QList<int>{1, 2, 3}));

    // Pasted again with the pointer off the field: beside the originals,
    // a metre further each time.
    QCursor::setPos(window.mapToGlobal(QPoint(-100, -100)));
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    const LayoutSnapshot all = window.layoutModel().snapshot();
    QCOMPARE(all.size(), std::size_t(10));
    // The first paste counts, though it went under the pointer, so these two are shifted by two
    // and three times 27 pixels. Each paste adds three figures with the C first, which puts its
    // copies at places 4 and 7.
    QCOMPARE(all.at(4).box.topLeft(), kLayout[1].box.topLeft() + QPoint(54, 54));
    QCOMPARE(all.at(7).box.topLeft(), kLayout[1].box.topLeft() + QPoint(81, 81));
}

// An empty status means the paste has nothing to report. Since added is also compared with the
// number of undo steps, it can be only 0 or 1.
void SelectionTest::pasteTakesOnlyFragments_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("status");
    const QByteArray fragment = FigureFragmentFormat::toJson({kLayout[1]});
    QByteArray damaged = fragment;
    // The data is still a fragment in form but names a figure that does not exist, so it must be
    // refused with a message and not passed over in silence.
    damaged.replace("\"C\"", "\"Q\"");
    const QString text = QStringLiteral("text/plain");
    QTest::newRow("our own type") << FigureFragmentFormat::mimeType << fragment << 1 << QString();
    QTest::newRow("a fragment as text") << text << fragment << 1 << QString();
    QTest::newRow("a damaged fragment")
        << FigureFragmentFormat::mimeType << damaged << 0
        << QStringLiteral("Фигуры из буфера обмена не вставлены: в схеме неизвестная фигура «Q»");
    QTest::newRow("a damaged fragment as text")
        << text << damaged << 0 << QStringLiteral("Фигуры из буфера обмена не вставлены");
    QTest::newRow("ordinary text") << text << QByteArray("Кубок Вероны") << 0 << QString();
    // A whole layout is also JSON with figures in it, but it is not a fragment: nothing is added
    // and no message is shown.
    QTest::newRow("a layout file")
        << text << FieldDocumentFormat::toJson(documentWith({kLayout[1]})) << 0 << QString();
    QTest::newRow("a picture") << QStringLiteral("image/png") << QByteArray("\x89PNG\r\n") << 0
                               << QString();
}

void SelectionTest::pasteTakesOnlyFragments() {
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(int, added);
    QFETCH(QString, status);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures({kLayout[0]});
    // A known text, so that a paste that should stay silent can be seen to have left the label
    // alone.
    window.setStatusLabel(QStringLiteral("Готово"));
    QMimeData data;
    data.setData(type, bytes);
    // The data is handed over directly, so neither the system clipboard nor the keys play a part
    // here.
    window.figureClipboard().paste(data);
    QCOMPARE(window.fieldFigures.size(), qsizetype(1 + added));
    QCOMPARE(window.layoutDocument().undoStack().count(), added);
    if (status.isEmpty()) {
        // After a successful paste the label may say anything; only a paste that added nothing
        // must leave it unchanged.
        QVERIFY(added == 1 || window.statusLabel->text() == QStringLiteral("Готово"));
    } else {
        // Only the beginning is compared, so a row may leave out the reason that follows.
        QVERIFY2(window.statusLabel->text().startsWith(status),
                 qPrintable(window.statusLabel->text()));
    }
    QVERIFY(fixture.errors.isEmpty());
}

// A paste is taken whole or not at all: 500 and 13 make 513, one over the limit, and none of the
// 13 may be added.
void SelectionTest::pastePastTheLimitAddsNothing() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // Five hundred equal figures in one place: only their number matters here.
    LayoutSnapshot many(500, {QStringLiteral("Tr"), QRect(100, 100, 29, 29), 0});
    fixture.openFigures(many);
    QMimeData data;
    data.setData(FigureFragmentFormat::mimeType,
                 FigureFragmentFormat::toJson(LayoutSnapshot(13, kLayout[1])));
    window.figureClipboard().paste(data);
    QCOMPARE(window.fieldFigures.size(), qsizetype(500));
    QCOMPARE(window.layoutDocument().undoStack().count(), 0);
    QCOMPARE(window.statusLabel->text(),
             QStringLiteral("Фигуры не добавлены: на поле помещается не больше 512, а их стало "
                            "бы 513."));
    // Twelve fit.
    data.setData(FigureFragmentFormat::mimeType,
                 FigureFragmentFormat::toJson(LayoutSnapshot(12, kLayout[1])));
    // Exactly 512 is still allowed.
    window.figureClipboard().paste(data);
    QCOMPARE(window.fieldFigures.size(), qsizetype(512));
}

void SelectionTest::deletedFiguresKeepTheirIdentityThroughUndo() {
    // A step recorded after a delete that is undone must still find the
    // figure it names: identities, not list places.
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    const LayoutModel& model = window.layoutModel();
    QUndoStack& history = window.layoutDocument().undoStack();
    TFieldFigure* gm = window.fieldFigures.at(3);
    // The id is taken while the GM is still at place 3; from here on it is followed by id, as its
    // place changes.
    const FigureId gmId = window.fieldItems().idOf(gm);
    fixture.selectAt({3});
    // The first step moves the GM from (700, 300) to (701, 300).
    QTest::keyClick(&window, Qt::Key_Right);
    window.fieldFigures.at(0)->deleteBtnClick();
    deliverPostedEvents();
    // With the Br gone, place 1 is now the SD, not the C.
    fixture.selectAt({1});
    QTest::keyClick(&window, Qt::Key_Delete);
    // Two figures that stood before the GM are gone, so it has moved up from 3 to 1.
    QCOMPARE(model.indexOf(gmId), 1);
    // Both deletes are undone, and the two figures must return to their old places, which puts the
    // GM back at 3.
    history.undo();
    history.undo();
    QCOMPARE(model.indexOf(gmId), 3);
    history.undo();
    QCOMPARE(model.snapshot(), kLayout);
    // The move is redone after the deletes were undone and must still reach the GM.
    history.redo();
    QCOMPARE(model.figure(gmId)->box.topLeft(), QPoint(701, 300));
    history.redo();
    history.redo();
    // The indices refer to kLayout, so the move is applied first: after the removal, place 3 would
    // be the X.
    QCOMPARE(model.snapshot(), without(moved(kLayout, {3}, QPoint(1, 0)), {0, 2}));
}

QTEST_MAIN(SelectionTest)
#include "tst_selection.moc"
