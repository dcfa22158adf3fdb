// What every gesture on the field makes of the layout and its history: the
// undo texts and the number of steps of each, a turn from each of its three
// inputs, a figure wider than the playing area dragged alone and in a group,
// the export of a layout made while the field was scrolled, and no recovery
// copy while a drag is held.
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportLayoutBuilder.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "editing/files/LayoutFiles.h"
#include "editing/panels/TToolsPanel.h"
#include "editing/recovery/RecoveryKeeper.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/MasterPictures.h"
#include "support/MainWindowFixture.h"
#include "support/TwinLayout.h"
#include "widgets/TPNGButton.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// With symmetry on, the bricks and the elbows are twins.
const LayoutFigure& kBrick = twinLayout::brick;
const LayoutFigure& kElbow = twinLayout::elbow;
const LayoutFigure& kLonely = twinLayout::lonely;
// The tests pick figures by their place in this list: the brick is figure 0, the elbow figure 2
// and the lonely one figure 5.
const LayoutSnapshot& kLayout = twinLayout::figures;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, and two of those would compare equal, so a
    // caller comparing files has to make sure that one of them is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pressOn(TmainForm& window, TFieldFigure* figure, Qt::MouseButton button) {
    // The spot is worked out anew on each call, because a turn changes the figure's picture and
    // box. It is an opaque one, so the press does not land in a transparent corner.
    const QPoint at = pointOnFigure(figure, opaqueSpotOf(figure));
    QWidget* viewport = window.scrollBox->viewport();
    QTest::mousePress(viewport, button, {}, at);
    QTest::mouseRelease(viewport, button, {}, at);
}

void typeInto(TmainForm& window, const char* box, const QString& text) {
    auto* edit = childNamed<QLineEdit>(window.popupPnlInside, box);
    edit->setFocus();
    // Selecting the old text first makes the typed text replace it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Taking the focus out of the box ends the edit as leaving it by hand would, so the typing can
    // be judged as one finished change.
    window.setFocus();
}

// Each value has a row in the data slot and a case in the test's switch; a new gesture needs both.
enum class Gesture {
    toolbarAdd,
    drag,
    groupDrag,
    pressWithoutMoving,
    moveThroughTheAccessor,
    nudge,
    nudgeRun,
    turnKey,
    turnBackKey,
    turnButton,
    rightPress,
    turnThroughTheAccessor,
    deleteKey,
    deleteButton,
    middlePress,
    cut,
    copyPaste,
    duplicate,
    selectOnly,
    mirror,
    clear,
    labelMode,
    eventName,
    eventLocation,
    logo,
    newLayout,
    symmetrySwitch,
};

} // namespace

// Lets the enum be a column of the test table, which is kept in QVariants.
Q_DECLARE_METATYPE(Gesture)

class GesturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyGestureIsOneNamedStep_data();
    void everyGestureIsOneNamedStep();
    void aTurnLooksTheSameFromEveryInput_data();
    void aTurnLooksTheSameFromEveryInput();
    void aFigureWiderThanThePlayingAreaIsDraggedAloneOrInAGroup_data();
    void aFigureWiderThanThePlayingAreaIsDraggedAloneOrInAGroup();
    void aLayoutMadeScrolledExportsAsItsOwnFile();
    void noRecoveryCopyWhileADragIsHeld();

private:
    // One window for the tests that only open layouts into it.
    std::unique_ptr<MainWindowFixture> shared_;
};

// Runs once before the first test. The slots that use this window open their own layout in it
// first, so they do not depend on each other's order.
void GesturesTest::initTestCase() {
    shared_ = std::make_unique<MainWindowFixture>();
}

// Runs after the last test and closes the window there, not when the test object itself is
// destroyed.
void GesturesTest::cleanupTestCase() {
    shared_.reset();
}

void GesturesTest::everyGestureIsOneNamedStep_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("symmetric");
    // The whole history expected after the gesture, oldest first. An empty list means that the
    // gesture leaves nothing to undo.
    QTest::addColumn<QStringList>("steps");
    const QString move = QStringLiteral("Перемещение фигуры");
    const QString moves = QStringLiteral("Перемещение фигур");
    const QString turn = QStringLiteral("Поворот фигуры");
    const QString turns = QStringLiteral("Поворот фигур");
    const QString remove = QStringLiteral("Удаление фигуры");
    const QString removes = QStringLiteral("Удаление фигур");
    // Symmetry makes each edit of a brick reach its twin, in the same step;
    // some texts count the figures the step changes, others name the one
    // the user touched.
    struct Row {
        const char* name;
        Gesture gesture;
        QStringList alone;
        QStringList withTwin;
    };
    // Where the two lists differ, symmetry changes the wording: the turn key says "Поворот фигур"
    // for a brick and its twin, while the turn button keeps the singular "Поворот фигуры". The
    // number of steps stays the same in both.
    const Row rows[] = {
        {"toolbar add",
         Gesture::toolbarAdd,
         {QStringLiteral("Добавление фигуры")},
         {QStringLiteral("Добавление фигуры")}},
        {"drag", Gesture::drag, {move}, {moves}},
        {"group drag", Gesture::groupDrag, {moves}, {moves}},
        {"press without moving", Gesture::pressWithoutMoving, {}, {}},
        {"move through the accessor", Gesture::moveThroughTheAccessor, {}, {}},
        {"nudge", Gesture::nudge, {move}, {moves}},
        {"a run of nudges", Gesture::nudgeRun, {move}, {moves}},
        {"turn key", Gesture::turnKey, {turn}, {turns}},
        {"turn back key", Gesture::turnBackKey, {turn}, {turns}},
        {"turn button", Gesture::turnButton, {turn}, {turn}},
        {"right press", Gesture::rightPress, {turn}, {turn}},
        {"turn through the accessor", Gesture::turnThroughTheAccessor, {turn}, {turn}},
        {"delete key", Gesture::deleteKey, {remove}, {removes}},
        {"delete button", Gesture::deleteButton, {remove}, {remove}},
        {"middle press", Gesture::middlePress, {remove}, {remove}},
        {"cut",
         Gesture::cut,
         {QStringLiteral("Вырезание фигур")},
         {QStringLiteral("Вырезание фигур")}},
        {"copy and paste",
         Gesture::copyPaste,
         {QStringLiteral("Вставка фигур")},
         {QStringLiteral("Вставка фигур")}},
        {"duplicate",
         Gesture::duplicate,
         {QStringLiteral("Дублирование фигур")},
         {QStringLiteral("Дублирование фигур")}},
        {"selecting", Gesture::selectOnly, {}, {}},
        {"mirror",
         Gesture::mirror,
         {QStringLiteral("Отзеркаливание")},
         {QStringLiteral("Отзеркаливание")}},
        {"clear",
         Gesture::clear,
         {QStringLiteral("Удаление всех фигур")},
         {QStringLiteral("Удаление всех фигур")}},
        {"label mode",
         Gesture::labelMode,
         {QStringLiteral("Фон имён фигур")},
         {QStringLiteral("Фон имён фигур")}},
        {"event name",
         Gesture::eventName,
         {QStringLiteral("Название события")},
         {QStringLiteral("Название события")}},
        {"event location",
         Gesture::eventLocation,
         {QStringLiteral("Дата и место")},
         {QStringLiteral("Дата и место")}},
        {"logo", Gesture::logo, {QStringLiteral("Логотип")}, {QStringLiteral("Логотип")}},
        {"new layout",
         Gesture::newLayout,
         {QStringLiteral("Новая схема")},
         {QStringLiteral("Новая схема")}},
        {"symmetry switch",
         Gesture::symmetrySwitch,
         {QStringLiteral("Симметрия включена")},
         {QStringLiteral("Симметрия выключена")}},
    };
    // Each gesture is run twice, without and with symmetry, so the 27 rows of the table become 54
    // tests.
    for (const Row& row : rows) {
        QTest::addRow("%s", row.name) << row.gesture << false << row.alone;
        QTest::addRow("%s, symmetric", row.name) << row.gesture << true << row.withTwin;
    }
}

void GesturesTest::everyGestureIsOneNamedStep() {
    QFETCH(Gesture, gesture);
    QFETCH(bool, symmetric);
    QFETCH(QStringList, steps);
    QTemporaryDir dir;
    // A window of its own for each row: the logo, the event texts and the symmetry that some
    // gestures change do not carry over into the next.
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // The history has to be empty once the layout is open, because the test reads the steps from
    // index 0 and compares the complete list.
    fixture.openFigures(kLayout, symmetric);
    window.activateWindow();
    // Key presses act as shortcuts only in the active window, so the test waits until it is.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Parks the pointer outside the window, 100 pixels up and to the left of its corner, so that
    // it rests on no figure while the gestures run.
    QCursor::setPos(window.mapToGlobal(QPoint(-100, -100)));
    LayoutDocument& editor = window.layoutDocument();
    QUndoStack& history = editor.undoStack();
    // Taken after opening and before the gesture: this is what the undo at the end has to bring
    // back.
    const FieldDocument before = editor.document();
    const QList<TFieldFigure*> figures = window.fieldFigures;
    TFieldFigure* brick = figures.at(0);

    switch (gesture) {
    case Gesture::toolbarAdd:
        // A non-null result shows that the click did add a figure, so a missing step cannot be
        // blamed on the toolbar.
        QVERIFY(fixture.clickKind(4) != nullptr);
        break;
    case Gesture::drag:
        fixture.dragFigure(brick, QPoint(30, 20));
        break;
    case Gesture::groupDrag:
        // Only the brick is grabbed; the elbow, selected with it, has to come along in the same
        // step.
        fixture.selectAt({0, 2});
        fixture.dragFigure(brick, QPoint(-20, 10));
        break;
    case Gesture::pressWithoutMoving:
        // Press and release with no move in between. It must not leave an empty "Перемещение
        // фигуры" in the history.
        brick->imageMouseDown(Qt::LeftButton, 30, 30);
        brick->imageMouseUp(Qt::LeftButton);
        break;
    case Gesture::moveThroughTheAccessor:
        // Writes the position directly. The document changes with it, but no step is made; the end
        // of the test allows for exactly these 15 pixels.
        brick->figureLeft(brick->figureLeft() + 15);
        break;
    case Gesture::nudge:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_Right);
        break;
    case Gesture::nudgeRun:
        fixture.selectAt({0});
        // Two presses to the right and one down with Shift. Neither the change of direction nor
        // the modifier may split the run: the three presses make a single step.
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Right);
        QTest::keyClick(&window, Qt::Key_Down, Qt::ShiftModifier);
        break;
    case Gesture::turnKey:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_R);
        break;
    case Gesture::turnBackKey:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_R, Qt::ShiftModifier);
        break;
    case Gesture::turnButton:
        brick->rotateButton()->click();
        break;
    case Gesture::rightPress:
        // Goes through the viewport as a real press does, unlike the button above, which is
        // clicked directly.
        pressOn(window, brick, Qt::RightButton);
        break;
    case Gesture::turnThroughTheAccessor:
        brick->rotationStep(1);
        break;
    case Gesture::deleteKey:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_Delete);
        break;
    case Gesture::deleteButton:
        brick->deleteButton()->click();
        break;
    case Gesture::middlePress:
        pressOn(window, brick, Qt::MiddleButton);
        break;
    case Gesture::cut:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
        break;
    case Gesture::copyPaste:
        fixture.selectAt({0});
        // Copying alone makes no step; the single one expected comes from the paste.
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
        break;
    case Gesture::duplicate:
        fixture.selectAt({0});
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        break;
    case Gesture::selectOnly:
        // Selecting two figures, then all of them, then clearing the selection: none of it belongs
        // to the layout, so the history stays empty.
        fixture.selectAt({0, 1});
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
    case Gesture::mirror:
        window.showToolsPanel(true);
        childNamed<TPNGButton>(window.popupPnlInside, "mirrorFieldBtn")->click();
        break;
    case Gesture::clear:
        window.showToolsPanel(true);
        childNamed<TPNGButton>(window.popupPnlInside, "clearFieldBtn")->click();
        break;
    case Gesture::labelMode:
        childNamed<QCheckBox>(window.popupPnlInside, "figuresHintTransperent")->click();
        break;
    case Gesture::eventName:
        typeInto(window, "exportEventName", QStringLiteral("Cup"));
        break;
    case Gesture::eventLocation:
        typeInto(window, "exportEventLocation", QStringLiteral("1 June"));
        break;
    // The braces give the image a scope of its own; without them the later case labels would jump
    // past its initialisation, which C++ does not allow.
    case Gesture::logo: {
        QImage logo(120, 80, QImage::Format_ARGB32);
        logo.fill(Qt::darkCyan);
        // The path is set before the handler is called, since the handler runs to its end at once
        // and has to find the file ready.
        fixture.logoPath = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(fixture.logoPath, "PNG"));
        window.openExportLogoImageBtnClick();
        break;
    }
    case Gesture::newLayout:
        window.layoutFiles().newLayout();
        break;
    case Gesture::symmetrySwitch:
        // The action toggles, so the row decides which way it goes: with symmetry off at the start
        // the step says "включена", with it on "выключена".
        window.symmetryAction->trigger();
        break;
    }
    // Work that the gesture has only posted is done here, before the history and the document are
    // read.
    deliverPostedEvents();
    QStringList made;
    for (int i = 0; i < history.count(); ++i) {
        made.append(history.text(i));
    }
    // Comparing the lists checks the number of steps, their texts and their order at once.
    QCOMPARE(made, steps);
    QVERIFY(fixture.errors.isEmpty());
    if (steps.isEmpty()) {
        // Written through the accessor, the figure is somewhere else with
        // no step to undo; nothing else changes the layout at all.
        FieldDocument unchanged = before;
        if (gesture == Gesture::moveThroughTheAccessor) {
            // The expected document is the old one with the first figure 15 to the right, which
            // also shows that the move did not reach its twin when symmetry is on.
            unchanged.figures.front().box.translate(15, 0);
        }
        QCOMPARE(editor.document(), unchanged);
        return;
    }
    // One step each way takes the whole gesture back and forth.
    const FieldDocument after = editor.document();
    // Checked first, because a step that changed nothing would pass the undo and redo below
    // without proving anything.
    QVERIFY(after != before);
    history.undo();
    QCOMPARE(editor.document(), before);
    history.redo();
    QCOMPARE(editor.document(), after);
}

void GesturesTest::aTurnLooksTheSameFromEveryInput_data() {
    QTest::addColumn<QString>("code");
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        QTest::addRow("%s", kind.code) << QString::fromLatin1(kind.code);
    }
}

// The round-arrow button, the right button and R turn a figure by the same
// path: after every one of the eight steps of a whole turn the three show
// the same box about the same centre and the same pixels.
void GesturesTest::aTurnLooksTheSameFromEveryInput() {
    QFETCH(QString, code);
    MainWindowFixture& fixture = *shared_;
    TmainForm& window = fixture.window();
    const int side = FigureCatalogue::kindForCode(code)->size;
    // Three figures of the same kind, one for each input, standing well apart so that they do not
    // cover one another and a press meets the one it is meant for.
    const LayoutSnapshot three{{code, QRect(150, 150, side, side), 0},
                               {code, QRect(450, 400, side, side), 0},
                               {code, QRect(850, 650, side, side), 0}};
    fixture.openFigures(three);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QList<TFieldFigure*> figures = window.fieldFigures;
    QCOMPARE(figures.size(), 3);
    for (int step = 1; step <= 8; ++step) {
        // Figure 0 is turned by its button, figure 1 by a right press and figure 2 by the key. The
        // key acts on the selection, so figure 2 alone is selected first.
        figures.at(0)->rotateButton()->click();
        pressOn(window, figures.at(1), Qt::RightButton);
        fixture.selectAt({2});
        QTest::keyClick(&window, Qt::Key_R);
        // Lets posted updates arrive before the document and the shown pictures are compared.
        deliverPostedEvents();
        const LayoutSnapshot turned = window.layoutDocument().document().figures;
        for (int i = 0; i < 3; ++i) {
            // After the eighth turn the step wraps: 8 % 8 is 0, the step they started with.
            QCOMPARE(int(turned.at(std::size_t(i)).step), step % 8);
            // The figures stand in different places, so what is compared is how far each centre
            // has moved from its own start, not where it is.
            QCOMPARE(turned.at(std::size_t(i)).box.center() - three.at(std::size_t(i)).box.center(),
                     turned.front().box.center() - three.front().box.center());
            QCOMPARE(turned.at(std::size_t(i)).box.size(), turned.front().box.size());
            QCOMPARE(figures.at(i)->figureWidth(), turned.front().box.width());
            // Both the picture and the image drawn from it are compared; equal steps and boxes
            // would not show that one input had left an old picture on the screen.
            QVERIFY2(figures.at(i)->imageControl()->picture() ==
                         figures.at(0)->imageControl()->picture(),
                     qPrintable(QStringLiteral("figure %1 after step %2").arg(i).arg(step)));
            QCOMPARE(figures.at(i)->imageControl()->shownImage(),
                     figures.at(0)->imageControl()->shownImage());
        }
    }
    // A whole turn brings back the exact records, so rounding the box at the odd steps must not
    // let a figure creep by a pixel.
    QCOMPARE(window.layoutDocument().document().figures, three);
    // Three figures turned eight times: 3 * 8 = 24. Turns are not merged into one step even when
    // they follow each other, and opening the layout adds none.
    QCOMPARE(window.layoutDocument().undoStack().count(), 24);
    QVERIFY(fixture.errors.isEmpty());
}

void GesturesTest::aFigureWiderThanThePlayingAreaIsDraggedAloneOrInAGroup_data() {
    QTest::addColumn<bool>("group");
    // How far the pointer travels sideways. The drag also goes 25 down in every row, which no
    // limit stops.
    QTest::addColumn<int>("by");
    QTest::addColumn<int>("expectedLeft");
    // 1250 wide from x = 100: the free width is 1300 - 53 - 18 = 1229. Alone
    // it keeps to the left limit (53) while the pointer asks for a left up
    // to the right limit (1300 - 1250 - 18 = 32) and sits at the right limit
    // once it asks for more, left of the left one. In a group the whole
    // group stops where its widest member can go: back towards the left
    // limit, never further right.
    QTest::newRow("alone, short of the right limit") << false << -80 << 53;
    // The pointer asks for 100 - 60 = 40, which is beyond 32, so the figure sits at 32. With -80
    // in the row above it asks for 100 - 80 = 20, short of 32, and is kept at 53.
    QTest::newRow("alone, past the right limit") << false << -60 << 32;
    QTest::newRow("alone, far to the right") << false << 200 << 32;
    QTest::newRow("in a group, to the left") << true << -80 << 53;
    // 100 - 30 = 70 is still right of the left limit, so the group follows the pointer in full.
    QTest::newRow("in a group, a little to the left") << true << -30 << 70;
    // The wide figure already reaches past the right limit, so the group does not move sideways at
    // all and it stays at 100.
    QTest::newRow("in a group, to the right") << true << 200 << 100;
}

void GesturesTest::aFigureWiderThanThePlayingAreaIsDraggedAloneOrInAGroup() {
    QFETCH(bool, group);
    QFETCH(int, by);
    QFETCH(int, expectedLeft);
    MainWindowFixture& fixture = *shared_;
    TmainForm& window = fixture.window();
    fixture.openFigures({kBrick, kLonely});
    TFieldFigure* wide = window.fieldFigures.at(0);
    // Set through the accessors, which need no drag and so are not held to the limits this test is
    // about. The height stays the brick's 68.
    wide->figureLeft(100);
    wide->figureWidth(1250);
    if (group) {
        fixture.selectAt({0, 1});
    }
    fixture.dragFigure(wide, QPoint(by, 25));
    const LayoutSnapshot after = window.layoutDocument().document().figures;
    // The top moves by the full 25 even where the left is held back: the two directions are
    // limited separately.
    QCOMPARE(after.front().box, QRect(expectedLeft, kBrick.box.top() + 25, 1250, 68));
    // The figure on the field and its record in the document have to agree after the drag.
    QCOMPARE(wide->figureLeft(), expectedLeft);
    // The other figure moves only with the group, by as much as the wide one.
    const QPoint shift(group ? expectedLeft - 100 : 0, group ? 25 : 0);
    // The group moves by what the wide figure was allowed, not by what the pointer asked: for -80
    // the shift is 53 - 100 = -47, and the lonely figure goes 47 to the left and 25 down.
    QCOMPARE(after.back().box, kLonely.box.translated(shift));
}

// A layout made on a scrolled field exports the very bytes the same layout
// opened on an unscrolled one does: what the export draws is the layout, not
// where the field was scrolled to.
void GesturesTest::aLayoutMadeScrolledExportsAsItsOwnFile() {
    QTemporaryDir dir;
    // Declared outside the block, so the layout and the exported bytes are still there when the
    // first window has gone.
    FieldDocument made;
    QByteArray exported;
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The visible area is set to a fixed, small size before scrolling, so that the field has
        // room to scroll and the offsets below mean the same on each machine.
        fixture.setFieldAreaSize(QSize(849, 465));
        window.scrollBox->setScrollX(200);
        window.scrollBox->setScrollY(100);
        // The figures are added in this order, so the indexes 0 to 4 used below refer to these
        // five.
        for (const int kind : {1, 11, 12, 5, 8}) {
            QVERIFY(fixture.clickKind(kind) != nullptr);
        }
        fixture.dragFigure(window.fieldFigures.at(0), QPoint(-120, 60));
        window.fieldFigures.at(1)->rotateButton()->click();
        // A turn of two figures by the key and then a drag while both are selected, so changes to
        // a group are also made on the scrolled field.
        fixture.selectAt({2, 3});
        QTest::keyClick(&window, Qt::Key_R);
        fixture.dragFigure(window.fieldFigures.at(3), QPoint(90, -40));
        // Scrolled again in the middle, so the layout mixes changes made at two different offsets.
        window.scrollBox->setScrollX(350);
        window.scrollBox->setScrollY(20);
        fixture.dragFigure(window.fieldFigures.at(4), QPoint(200, 150));
        made = window.layoutDocument().document();
        fixture.exportPath = dir.filePath(QStringLiteral("made.jpg"));
        window.exportFieldBtnClick();
        exported = fileBytes(fixture.exportPath);
        // Without this, two failed exports would read as equal empty files and the comparison
        // further down would pass.
        QVERIFY(!exported.isEmpty());
        QVERIFY(fixture.errors.isEmpty());
    }
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // The second window gets the document itself, not a repeat of the gestures, and has not been
    // scrolled.
    window.layoutDocument().load(made);
    QCOMPARE(window.scrollBox->scrollX(), 0);
    fixture.exportPath = dir.filePath(QStringLiteral("opened.jpg"));
    window.exportFieldBtnClick();
    // The same pixels encoded with the same settings give the same JPEG bytes, so even one
    // differing pixel may show here.
    QVERIFY(fileBytes(fixture.exportPath) == exported);

    // And a document with no window at all, from its records and the master
    // pictures, composes the very same picture.
    LayoutDocument alone(window.layoutDocument().logo());
    // Built from the records only, with no field or figure widgets behind it. The logo is taken
    // over from the window's document so that both sheets start from the same one.
    alone.load(made);
    const MasterPictures masters;
    ExportLayout sheet = ExportLayoutBuilder::build(alone.model(), masters, &alone.logo());
    // The scale marks are not set by this build call but added to its result, in metres; left out
    // or in another unit, the sheet would not match the window's export.
    sheet.scaleMarks = SheetScaleMarksBuilder::build(alone.geometry().scale(), LengthUnit::metres);
    // The field picture, the legend and the maker's mark are still the window's own: only the
    // layout has to do without a window.
    const ExportArtwork artwork{window.FieldMil(), window.FieldMilLegend, window.FieldMakerMark};
    QVERIFY(ExportComposer::composeJpeg(sheet, artwork) == exported);
}

// The recovery copy waits for a pause in the changes; a drag held still for
// longer than that pause is no change yet, so nothing is written until it
// is let go, also when a change just before it is still waiting.
void GesturesTest::noRecoveryCopyWhileADragIsHeld() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.openFigures(kLayout);
    RecoveryKeeper& keeper = window.recoveryKeeper();
    fixture.selectAt({5});
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Left);
    // A plain change first, to show that the copy is written at all: one write, given up to three
    // pauses to arrive. Without it the checks for no write below would also pass with a keeper
    // that did nothing.
    QTRY_COMPARE_WITH_TIMEOUT(keeper.writeCount(), 1, 3 * RecoveryKeeper::pauseMs);
    QCOMPARE(keeper.store().read()->document, window.layoutDocument().document());

    QWidget* viewport = window.scrollBox->viewport();
    // Presses, moves in four quarters with half a pause after each, then holds still for a whole
    // pause: 4 * 1/2 + 1 = 3 pauses with the button down. It does not release; the caller gets the
    // end point and lets go itself when it has checked what it needs.
    const auto holdADrag = [&](TFieldFigure* figure, QPoint by) {
        const QPoint grab = pointOnFigure(figure, opaqueSpotOf(figure));
        QTest::mousePress(viewport, Qt::LeftButton, {}, grab);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(viewport, grab + by * i / 4);
            QTest::qWait(RecoveryKeeper::pauseMs / 2);
        }
        QTest::qWait(RecoveryKeeper::pauseMs);
        return grab + by;
    };
    // The count and the stored document before the drag, to be found unchanged after it.
    const int written = keeper.writeCount();
    const FieldDocument nudged = keeper.store().read()->document;
    // The drag is an argument of the release, so it is carried out in full before the button goes
    // up.
    QTest::mouseRelease(viewport, Qt::LeftButton, {},
                        holdADrag(window.fieldFigures.at(0), QPoint(40, 20)));
    // Read straight after the release, when the new pause has only just begun, so a higher count
    // would mean a copy written during the drag.
    QCOMPARE(keeper.writeCount(), written);
    QCOMPARE(keeper.store().read()->document, nudged);
    // Letting go is the change, and it brings exactly one more copy.
    QTRY_COMPARE_WITH_TIMEOUT(keeper.writeCount(), written + 1, 3 * RecoveryKeeper::pauseMs);
    const FieldDocument dragged = window.layoutDocument().document();
    QCOMPARE(dragged.figures.front().box, kBrick.box.translated(40, 20));
    QCOMPARE(keeper.store().read()->document, dragged);

    // A nudge waits for its pause; a drag begun within it holds the copy.
    fixture.selectAt({5});
    // The key press starts the wait for a copy, and the drag that follows at once begins before
    // that wait is over.
    QTest::keyClick(&window, Qt::Key_Left);
    const QPoint end = holdADrag(window.fieldFigures.at(2), QPoint(-30, 10));
    // Three pauses have gone by since the nudge, and the button is still down, so its copy has to
    // be waiting yet.
    QCOMPARE(keeper.writeCount(), written + 1);
    // The stored copy is still the one from after the first drag, without the second nudge.
    QCOMPARE(keeper.store().read()->document, dragged);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    // One copy, not two: the nudge held back and the drag just finished are written together.
    QTRY_COMPARE_WITH_TIMEOUT(keeper.writeCount(), written + 2, 3 * RecoveryKeeper::pauseMs);
    const FieldDocument last = window.layoutDocument().document();
    QCOMPARE(last.figures.at(2).box, kElbow.box.translated(-30, 10));
    // Two presses of the left key, one at the start and one before the second drag, at one pixel
    // each. The drags took other figures and must not have moved this one.
    QCOMPARE(last.figures.at(5).box, kLonely.box.translated(-2, 0));
    QCOMPARE(keeper.store().read()->document, last);
}

QTEST_MAIN(GesturesTest)
#include "tst_gestures.moc"
