// The drawing tools and the annotations on the field, in the main window
// with real mouse and key events through the field's view: each kind drawn,
// its twin with symmetry on, one undo step each; moving with the selection
// (bunkers too), reshaping by a handle, deleting; Esc during a drawing; the
// palette on new and selected drawings; the layer hidden or locked (not
// caught, the bunker beneath is) and remembered; a bunker's name edited by
// a double click, the twin taking it, Esc leaving it; names shown or not.
#include "app/AnnotationToolsMenu.h"
#include "field/FieldAnnotationItems.h"
#include "field/FieldAnnotationTool.h"
#include "field/FieldFigureItems.h"
#include "field/TAnnotationItem.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFigureNameTag.h"
#include "field/TInPlaceEditor.h"
#include "layout/AnnotationRules.h"
#include "layout/AnnotationTwins.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "settings/TAppConfig.h"
#include "support/MainWindowFixture.h"
#include "support/TwinLayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>

namespace {

using Tool = FieldAnnotationTool::Tool;

// The expected twins come from this one mirror, built on the same axis as the layout's symmetry.
// Tests compare whole annotations, so a twin must match in the order of its points as well as in
// their places.
const AnnotationTwins kMirror(twinLayout::symmetry.axis());

// Mouse events as the window system sends them to the field's viewport;
// with the whole field showing at 100 %, viewport pixels are field pixels.
class Pointer {
public:
    // Only the viewport's pointer is kept, so the window must outlive the Pointer.
    explicit Pointer(TmainForm& window) : viewport_(window.scrollBox->viewport()) {}

    // The held state is noted after the event goes out: send() counts a press as a held button by
    // itself, and the moves that follow need held_ to say so.
    void press(QPoint at, Qt::KeyboardModifiers keys = {}) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, keys);
        held_ = true;
    }
    // No button causes a move, hence NoButton; whether it is a drag or a hover shows in the set of
    // held buttons that send() works out from held_.
    void move(QPoint at, Qt::KeyboardModifiers keys = {}) {
        send(QEvent::MouseMove, at, Qt::NoButton, keys);
    }
    void release(QPoint at, Qt::KeyboardModifiers keys = {}) {
        held_ = false;
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, keys);
    }
    void click(QPoint at, Qt::KeyboardModifiers keys = {}) {
        press(at, keys);
        release(at, keys);
    }
    // Qt's own order for a double click: press, release, then the double-click event in place of a
    // second press, then a release. What listens therefore sees one plain click before the double
    // click, and a tool that acts on a press has already acted once.
    void doubleClick(QPoint at) {
        click(at);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, {});
        held_ = true;
        release(at);
    }
    // Pressed at from, moved there in a few steps, let go.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        press(from, keys);
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before dividing makes the fourth step land exactly on the target. For a
            // drag by (40, 30) the offsets are (10, 8), (20, 15), (30, 23) and (40, 30), the
            // halves being rounded up by QPoint's division.
            move(from + (to - from) * step / 4, keys);
        }
        release(to, keys);
    }

private:
    // Keeps the two button fields of a mouse event consistent: button is the one that caused the
    // event, buttons are those down while it is handled.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
        const Qt::MouseButtons buttons =
            (held_ || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                ? Qt::MouseButtons(Qt::LeftButton)
                : Qt::MouseButtons(Qt::NoButton);
        // A release reports no buttons held, as Qt does once the last one is up. The global
        // position is derived from the viewport's, so that code reading either gets the same spot.
        QMouseEvent event(type, QPointF(at), QPointF(viewport_->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : buttons, keys);
        // sendEvent delivers at once and leaves ownership here, so the event can live on the
        // stack, and what its handlers do directly is done when the call returns.
        QCoreApplication::sendEvent(viewport_, &event);
    }

    QWidget* viewport_;
    bool held_ = false;
};

QAction* actionNamed(TmainForm& window, const char* name) {
    return childNamed<QAction>(&window, name);
}

// Drops the ids and keeps the model's order, so that a test can compare against a plain list. The
// order counts: a drawing comes first and its twin right after it.
std::vector<Annotation> drawings(TmainForm& window) {
    std::vector<Annotation> all;
    for (const AnnotationRecord& record : window.layoutModel().annotations()) {
        all.push_back(record.annotation);
    }
    return all;
}

// The defaults are also what the lane tool is expected to draw with an untouched palette: red,
// thin, with an arrow. drawsEachKind compares a drawn lane with this, so a change of the palette's
// starting style must be made here too.
Annotation lane(QPoint from, QPoint to, bool arrow = true,
                AnnotationColour colour = AnnotationColour::red) {
    return Annotation{AnnotationKind::lane, {from, to}, colour, AnnotationWidth::thin, arrow, {}};
}

// The arrow is off although new lanes have one: a zone drawn with the same palette is expected to
// be recorded without it.
Annotation zone(AnnotationKind kind, std::vector<QPoint> points) {
    return Annotation{kind, std::move(points), AnnotationColour::red, AnnotationWidth::thin, false,
                      {}};
}

Annotation note(QPoint at, const QString& text) {
    return Annotation{AnnotationKind::note,  {at},  AnnotationColour::red,
                      AnnotationWidth::thin, false, text};
}

// Opens a layout of these figures and drawings, the history afresh.
void openLayout(MainWindowFixture& fixture, const LayoutSnapshot& figures,
                const std::vector<Annotation>& annotations, bool symmetric) {
    // The figures and the symmetry go in first. The document is then read back, given the drawings
    // and loaded again, so it keeps what openFigures set up.
    fixture.openFigures(figures, symmetric);
    FieldDocument document = fixture.window().layoutModel().document();
    document.annotations = annotations;
    fixture.window().layoutDocument().load(document);
    QCoreApplication::processEvents();
}

// Index is the place in the model's list, and the id is looked up anew at each call. After a
// deletion the same index may mean another drawing. An index past the end throws from at().
AnnotationId idAt(TmainForm& window, int index) {
    return window.layoutModel().annotations().at(std::size_t(index)).id;
}

// Typed key by key as the keyboard sends text, through the window's
// shortcuts (QTest's own typing takes Latin-1 alone).
void typeText(QWidget* widget, const QString& text) {
    // In "Змейка TAP 50" the Latin letters, the digits and the spaces go as ordinary key clicks,
    // with key codes that shortcuts could match. The Cyrillic letters take the other branch.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // The key code says nothing here; the character travels in the event's text, which is
            // what a text field inserts.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

// One editor serves both the notes' texts and the bunkers' names. A closed editor is returned as
// null, so a single check tells a test that its click opened it.
TInPlaceEditor* openEditor(TmainForm& window) {
    TInPlaceEditor* editor = window.annotationTool().editor();
    return editor->isOpen() ? editor : nullptr;
}

} // namespace

// Lets an Annotation be a column of a test's data table, where values are held as QVariant. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Annotation)

class AnnotationToolsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here and takes a slot ending in _data
    // as the table for the one it is named after. Each row opens a window of its own, so rows
    // don't build on one another.
    void drawsEachKind_data();
    void drawsEachKind();
    void escapeDropsWhatIsDrawnThenTheTool();
    void dragMovesTheSelectionWithItsTwins_data();
    void dragMovesTheSelectionWithItsTwins();
    void handleReshapes_data();
    void handleReshapes();
    void clickBandAndKeysSelectAndDelete();
    void paletteStylesNewAndSelected();
    void noteDoubleClickEditsItsText();
    void hiddenOrLockedLayerIsNotCaught_data();
    void hiddenOrLockedLayerIsNotCaught();
    void doubleClickNamesABunker_data();
    void doubleClickNamesABunker();
    void namesShowBesideTheCode();
    void fieldShowsWhatTheRecordsSay();
};

void AnnotationToolsTest::drawsEachKind_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<Annotation>("expected");
    // Each kind is drawn in both modes. The suffix keeps the row names distinct, so that a failure
    // tells which mode broke.
    for (const bool symmetric : {false, true}) {
        const char* mode = symmetric ? " with symmetry" : "";
        // The tool goes through the table as an int and is cast back in the test, which spares a
        // metatype for the enum.
        QTest::addRow("lane%s", mode)
            << int(Tool::lane) << symmetric << lane(QPoint(120, 400), QPoint(420, 520));
        QTest::addRow("rectangle drawn up and left%s", mode)
            << int(Tool::rectangle) << symmetric
            << zone(AnnotationKind::rectangle, {QPoint(150, 180), QPoint(330, 260)});
        QTest::addRow("polygon closed by Enter%s", mode)
            << int(Tool::polygon) << symmetric
            << zone(AnnotationKind::polygon,
                    {QPoint(100, 700), QPoint(300, 650), QPoint(260, 900)});
        QTest::addRow("polygon closed by a double click%s", mode)
            << int(Tool::polygon) << symmetric
            << zone(AnnotationKind::polygon,
                    {QPoint(100, 100), QPoint(300, 120), QPoint(320, 300), QPoint(90, 280)});
        QTest::addRow("note%s", mode) << int(Tool::note) << symmetric
                                      << note(QPoint(250, 500), QStringLiteral("Бежать сюда"));
    }
}

void AnnotationToolsTest::drawsEachKind() {
    QFETCH(int, tool);
    QFETCH(bool, symmetric);
    QFETCH(Annotation, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    openLayout(fixture, twinLayout::figures, {}, symmetric);
    QUndoStack& history = window.layoutDocument().undoStack();
    Pointer pointer(window);
    // Another tool is picked through its action first and the row's tool set after it, so for the
    // other kinds the test also covers changing from one drawing tool to another.
    actionNamed(window, "laneToolAction")->trigger();
    window.annotationTool().setTool(Tool(tool));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Puts the keyboard on the window itself, away from the field. Otherwise the focus check in
    // the polygon case could pass without the clicks having moved the focus. The wait above
    // matters as well: Qt reports a focus widget only while a window of the program is active.
    window.setFocus();
    // The expected points double as the gesture: they are where the pointer goes, and what the
    // record must hold afterwards.
    const std::vector<QPoint>& points = expected.points;
    switch (Tool(tool)) {
    case Tool::lane:
        // Shown as it is drawn, its twin too.
        pointer.press(points[0]);
        pointer.move(points[1]);
        QCOMPARE(window.annotationTool().drafts().size(), std::size_t(symmetric ? 2 : 1));
        // The drawing's own draft comes first and the twin's last, so back() is the twin with
        // symmetry on and the drawing itself without.
        QCOMPARE(window.annotationTool().drafts().back(),
                 symmetric ? kMirror.mirrored(expected) : expected);
        pointer.release(points[1]);
        QVERIFY(window.annotationTool().drafts().empty());
        break;
    case Tool::rectangle:
        // From the bottom-right corner: the record keeps the top-left first.
        pointer.drag(points[1], points[0]);
        break;
    case Tool::polygon:
        // Clicks all the corners but the last and hovers to the next one each time, as a hand
        // would. The last corner is left to the two ways of closing below.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            pointer.click(points[i]);
            pointer.move(points[i + 1]);
        }
        // The number of corners picks the way of closing: the four-cornered row ends with a double
        // click, the three-cornered one with Enter. The double click's first press sets the fourth
        // corner, and its second must close the shape without adding a fifth, since exactly four
        // are expected.
        if (points.size() == 4) {
            pointer.doubleClick(points.back());
        } else {
            pointer.click(points.back());
            // Three corners would already make a zone, yet nothing is recorded until the shape is
            // closed.
            QVERIFY(window.layoutModel().annotations().empty());
            // Wherever the keyboard was before the clicks, Enter reaches
            // the field.
            QCOMPARE(QApplication::focusWidget(), window.scrollBox);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        break;
    case Tool::note: {
        // The click only opens the editor; the note is recorded when Return accepts the text.
        pointer.click(points[0]);
        TInPlaceEditor* editor = openEditor(window);
        QVERIFY(editor != nullptr);
        typeText(editor, expected.text);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isOpen());
        break;
    }
    // No row uses this tool; the case keeps the switch complete over the enum.
    case Tool::select:
        break;
    }
    std::vector<Annotation> wanted{expected};
    if (symmetric) {
        wanted.push_back(kMirror.mirrored(expected));
    }
    QCOMPARE(drawings(window), wanted);
    // A drawing and its twin are added as one step, so one undo below removes both.
    QCOMPARE(history.count(), 1);
    // The drawing comes selected, and the tool stays for the next one.
    QCOMPARE(window.layoutDocument().selection().annotationCount(), int(wanted.size()));
    QCOMPARE(window.annotationTool().tool(), Tool(tool));
    // The items on the field must follow the records one for one: the same content, marked as
    // selected, and visible. The counts after undo and redo check that items go and come back with
    // their records.
    for (const AnnotationRecord& record : window.layoutModel().annotations()) {
        const TAnnotationItem* item = window.annotationItems().itemOf(record.id);
        QVERIFY(item != nullptr);
        QCOMPARE(item->annotation(), record.annotation);
        QVERIFY(item->isMarked());
        QVERIFY(item->isVisible());
    }
    history.undo();
    QVERIFY(drawings(window).empty());
    QCOMPARE(window.annotationItems().count(), 0);
    history.redo();
    QCOMPARE(drawings(window), wanted);
    QCOMPARE(window.annotationItems().count(), int(wanted.size()));
}

void AnnotationToolsTest::escapeDropsWhatIsDrawnThenTheTool() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    openLayout(fixture, twinLayout::figures, {}, false);
    Pointer pointer(window);
    actionNamed(window, "polygonToolAction")->trigger();
    QCOMPARE(window.annotationTool().tool(), Tool::polygon);
    pointer.click(QPoint(100, 100));
    pointer.click(QPoint(200, 100));
    // Two corners set and the shape not closed: this is the drawing that the first Esc drops while
    // the tool stays.
    QVERIFY(window.annotationTool().isBusy());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.annotationTool().isBusy());
    QCOMPARE(window.annotationTool().tool(), Tool::polygon);
    // A press on a bunker draws, rather than catching the bunker.
    window.layoutDocument().selection().clear();
    pointer.click(twinLayout::brick.box.center());
    QVERIFY(window.layoutDocument().selection().isEmpty());
    // The click on the bunker began a new polygon, so Esc is needed twice: once for that corner
    // and once to go back to selecting.
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(window.annotationTool().tool(), Tool::select);
    QVERIFY(drawings(window).empty());
    // Dropped drawings leave no trace in the history, neither a step nor an empty one.
    QCOMPARE(window.layoutDocument().undoStack().count(), 0);
    // A note's editor: Esc types nothing in.
    window.annotationTool().setTool(Tool::note);
    pointer.click(QPoint(400, 400));
    TInPlaceEditor* editor = openEditor(window);
    QVERIFY(editor != nullptr);
    typeText(editor, QStringLiteral("ничего"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(drawings(window).empty());
}

// Grabbing the twin makes sense only with symmetry on: without it the start list has one lane, and
// its last entry is the lane itself.
void AnnotationToolsTest::dragMovesTheSelectionWithItsTwins_data() {
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<bool>("withBunker");
    QTest::addColumn<bool>("grabTwin");
    QTest::addColumn<bool>("grabBunker");
    QTest::newRow("a lane alone") << false << false << false << false;
    QTest::newRow("a lane and a bunker") << false << true << false << false;
    QTest::newRow("a lane and its twin") << true << false << false << false;
    QTest::newRow("the right-hand twin grabbed") << true << false << true << false;
    QTest::newRow("a lane and a bunker with their twins") << true << true << false << false;
    QTest::newRow("the bunker grabbed") << false << true << false << true;
    QTest::newRow("the bunker grabbed with the twins") << true << true << false << true;
}

void AnnotationToolsTest::dragMovesTheSelectionWithItsTwins() {
    QFETCH(bool, symmetric);
    QFETCH(bool, withBunker);
    QFETCH(bool, grabTwin);
    QFETCH(bool, grabBunker);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const Annotation drawn = lane(QPoint(100, 420), QPoint(300, 500));
    std::vector<Annotation> start{drawn};
    if (symmetric) {
        start.push_back(kMirror.mirrored(drawn));
    }
    openLayout(fixture, twinLayout::figures, start, symmetric);
    LayoutSelection& selection = window.layoutDocument().selection();
    // Selects the bunker and the lane beforehand, so that a drag of either must carry both.
    // Without a bunker nothing is selected in advance, and the press on the lane has to pick it up
    // by itself.
    if (withBunker) {
        fixture.selectAt({0});
        selection.addAnnotations({idAt(window, 0)});
    }
    Pointer pointer(window);
    const QPoint by(40, 30);
    const Annotation grabbed = grabTwin ? start.back() : drawn;
    // The lane is held by its middle, (200, 460) for the left one. A selected lane has a handle at
    // each end, and a press there would reshape it instead of moving it.
    const QPoint middle = (grabbed.points[0] + grabbed.points[1]) / 2;
    if (grabBunker) {
        fixture.dragFigure(window.fieldFigures.at(0), by);
    } else {
        pointer.drag(middle, middle + by);
    }
    // Mirroring turns the sideways part of a move round. Dragging the right-hand twin by (40, 30)
    // moves the left lane by (-40, 30), so it ends at (60, 450) to (260, 530), and the twin is
    // worked out from that.
    const QPoint leaderBy = grabTwin ? QPoint(-by.x(), by.y()) : by;
    std::vector<Annotation> moved{AnnotationRules::translated(drawn, leaderBy)};
    if (symmetric) {
        moved.push_back(kMirror.mirrored(moved.front()));
    }
    QCOMPARE(drawings(window), moved);
    // A reference to the model's own list, so the checks after the undo below read the current
    // records without asking again.
    const std::vector<FigureRecord>& records = window.layoutModel().records();
    if (withBunker) {
        QCOMPARE(records.at(0).figure.box.topLeft(), twinLayout::brick.box.topLeft() + leaderBy);
        if (symmetric) {
            QCOMPARE(records.at(1).figure, twinLayout::symmetry.mirrored(records.at(0).figure));
        }
    } else {
        QCOMPARE(records.at(0).figure, twinLayout::brick);
    }
    // One step for the whole drag, however many moves it took and whether or not a bunker went
    // along.
    QCOMPARE(window.layoutDocument().undoStack().count(), 1);
    for (const AnnotationRecord& record : window.layoutModel().annotations()) {
        QCOMPARE(window.annotationItems().itemOf(record.id)->annotation(), record.annotation);
        // The item's points are field coordinates already, so its offset has to be back at zero
        // after a drag; a leftover offset would show the drawing shifted twice.
        QCOMPARE(window.annotationItems().itemOf(record.id)->pos(), QPointF(0, 0));
    }
    window.layoutDocument().undoStack().undo();
    QCOMPARE(drawings(window), start);
    QCOMPARE(records.at(0).figure, twinLayout::brick);
    // An undo while the button is held lets the drag go: the rest of it
    // moves nothing, and the field shows the records.
    window.layoutDocument().undoStack().redo();
    const std::vector<Annotation> redone = drawings(window);
    const QPoint held = (redone.front().points[0] + redone.front().points[1]) / 2;
    pointer.press(held);
    pointer.move(held + QPoint(10, 10));
    pointer.move(held + QPoint(20, 20));
    window.layoutDocument().undoStack().undo();
    pointer.move(held + QPoint(30, 30));
    pointer.release(held + QPoint(30, 30));
    QCOMPARE(drawings(window), start);
    // The index is checked rather than the count, because the undone move stays on the stack for a
    // redo. Had the release pushed a step, the index would be 1.
    QCOMPARE(window.layoutDocument().undoStack().index(), 0);
    for (const AnnotationRecord& record : window.layoutModel().annotations()) {
        QCOMPARE(window.annotationItems().itemOf(record.id)->annotation(), record.annotation);
        QCOMPARE(window.annotationItems().itemOf(record.id)->pos(), QPointF(0, 0));
    }
}

void AnnotationToolsTest::handleReshapes_data() {
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<Annotation>("drawn");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Annotation>("expected");
    const Annotation straight = lane(QPoint(100, 420), QPoint(300, 500));
    const Annotation box = zone(AnnotationKind::rectangle, {QPoint(100, 100), QPoint(200, 180)});
    const Annotation corners =
        zone(AnnotationKind::polygon, {QPoint(100, 700), QPoint(300, 650), QPoint(260, 900)});
    for (const bool symmetric : {false, true}) {
        const char* mode = symmetric ? " with symmetry" : "";
        QTest::addRow("a lane's end%s", mode) << symmetric << straight << 1 << QPoint(350, 300)
                                              << lane(QPoint(100, 420), QPoint(350, 300));
        // The corner at (200, 180) goes to (60, 240), past the fixed one at (100, 100). The record
        // is put in order again: left 60, top 100, right 100, bottom 240.
        QTest::addRow("a zone's corner past the other%s", mode)
            << symmetric << box << 1 << QPoint(60, 240)
            << zone(AnnotationKind::rectangle, {QPoint(60, 100), QPoint(100, 240)});
        QTest::addRow("a polygon's corner%s", mode)
            << symmetric << corners << 2 << QPoint(200, 950)
            << zone(AnnotationKind::polygon,
                    {QPoint(100, 700), QPoint(300, 650), QPoint(200, 950)});
    }
    // Dragged off the plan, the end stays on its edge.
    QTest::addRow("a lane's end off the plan")
        << false << straight << 0 << QPoint(-60, 420) << lane(QPoint(0, 420), QPoint(300, 500));
}

void AnnotationToolsTest::handleReshapes() {
    QFETCH(bool, symmetric);
    QFETCH(Annotation, drawn);
    QFETCH(int, index);
    QFETCH(QPoint, to);
    QFETCH(Annotation, expected);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    std::vector<Annotation> start{drawn};
    if (symmetric) {
        start.push_back(kMirror.mirrored(drawn));
    }
    // No bunkers here, so a press can only meet a drawing or the empty field.
    openLayout(fixture, {}, start, symmetric);
    Pointer pointer(window);
    const QPoint handle = drawn.points[std::size_t(index)];
    // A handle shows only once the drawing is selected.
    QVERIFY(window.annotationItems().itemOf(idAt(window, 0))->handleAt(QPointF(handle)) < 0);
    // Halfway between the first two points lies on each kind of drawing: on the lane's line, at
    // the rectangle's centre (150, 140), and on the polygon's first edge.
    const QPoint inside = (drawn.points[0] + drawn.points[1]) / 2;
    pointer.click(inside);
    QVERIFY(window.layoutDocument().selection().containsAnnotation(idAt(window, 0)));
    pointer.drag(handle, to);
    std::vector<Annotation> wanted{expected};
    if (symmetric) {
        wanted.push_back(kMirror.mirrored(expected));
    }
    QCOMPARE(drawings(window), wanted);
    // The click that selected the drawing is not a step; only the reshaping is, together with the
    // twin's.
    QCOMPARE(window.layoutDocument().undoStack().count(), 1);
    window.layoutDocument().undoStack().undo();
    QCOMPARE(drawings(window), start);
}

void AnnotationToolsTest::clickBandAndKeysSelectAndDelete() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const std::vector<Annotation> start{
        lane(QPoint(100, 420), QPoint(300, 500)), note(QPoint(700, 300), QStringLiteral("D2")),
        zone(AnnotationKind::rectangle, {QPoint(900, 800), QPoint(1000, 900)})};
    openLayout(fixture, twinLayout::figures, start, false);
    LayoutSelection& selection = window.layoutDocument().selection();
    Pointer pointer(window);
    pointer.click(QPoint(200, 460));
    QCOMPARE(selection.annotationIds(), QList<AnnotationId>{idAt(window, 0)});
    // The selection counts bunkers and drawings apart: size() is the bunkers alone, so it stays 0
    // with a lane selected.
    QCOMPARE(selection.size(), 0);
    // Shift+click adds the note; a click on the empty field selects none.
    pointer.click(QPoint(700, 300), Qt::ShiftModifier);
    QCOMPARE(selection.annotationCount(), 2);
    pointer.click(QPoint(600, 980));
    QVERIFY(selection.isEmpty());
    // A band over the field's lower right takes the zone and the bunker
    // there, not the lane.
    pointer.drag(QPoint(850, 120), QPoint(1100, 950));
    // The band runs from x 850 to 1100 and y 120 to 950. The zone lies wholly within it, while the
    // lane ends at x 300 and the note stands at x 700.
    QCOMPARE(selection.annotationIds(), QList<AnnotationId>{idAt(window, 2)});
    QVERIFY(selection.size() >= 1);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selection.annotationCount(), 3);
    QCOMPARE(selection.size(), int(twinLayout::figures.size()));
    selection.setAnnotations({idAt(window, 1)});
    QTest::keyClick(&window, Qt::Key_Right, Qt::ShiftModifier);
    // An arrow key with Shift moves by ten field pixels, here from 700 to 710.
    QCOMPARE(drawings(window).at(1).points.front(), QPoint(710, 300));
    // The clipboard's keys and Ctrl+D take the selected drawing as bunkers
    // are taken: a copy beside it, selected, each one step.
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(drawings(window).size(), std::size_t(4));
    QCOMPARE(drawings(window).at(3).text, QStringLiteral("D2"));
    // New drawings join the end of the list, so the copy is at index 3 and the original note keeps
    // index 1.
    QCOMPARE(selection.annotationIds(), QList<AnnotationId>{idAt(window, 3)});
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(drawings(window).size(), std::size_t(3));
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(drawings(window).size(), std::size_t(4));
    QCOMPARE(drawings(window).at(3).text, QStringLiteral("D2"));
    selection.setAnnotations({idAt(window, 1)});
    QTest::keyClick(&window, Qt::Key_Delete);
    QCOMPARE(drawings(window).size(), std::size_t(3));
    QCOMPARE(window.annotationItems().count(), 3);
    QUndoStack& history = window.layoutDocument().undoStack();
    // The five steps are the nudge, the duplicate, the cut, the paste and the deletion. Selecting,
    // by whatever means, adds none.
    QCOMPARE(history.count(), 5);
    while (history.canUndo()) {
        history.undo();
    }
    // The full list is compared, order included, so undoing the deletion must put the note back
    // between the lane and the zone.
    QCOMPARE(drawings(window), start);
    QCOMPARE(window.annotationItems().count(), 3);
}

void AnnotationToolsTest::paletteStylesNewAndSelected() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const Annotation drawn = lane(QPoint(100, 420), QPoint(300, 500));
    openLayout(fixture, {}, {drawn, kMirror.mirrored(drawn)}, true);
    QUndoStack& history = window.layoutDocument().undoStack();
    const auto checked = [&window](const char* name) {
        return actionNamed(window, name)->isChecked();
    };
    // The palette shows the selected drawing's style.
    actionNamed(window, "yellowColourAction")->trigger();
    // With nothing selected the colour goes to the palette alone. It is yellow now so that the
    // change to red, once the red lane is selected, can be seen.
    QVERIFY(checked("yellowColourAction"));
    window.layoutDocument().selection().setAnnotations({idAt(window, 0)});
    QVERIFY(checked("redColourAction") && !checked("yellowColourAction"));
    QVERIFY(checked("thinWidthAction") && checked("arrowAction"));
    actionNamed(window, "blueColourAction")->trigger();
    actionNamed(window, "thickWidthAction")->trigger();
    actionNamed(window, "arrowAction")->trigger();
    // Three actions, three steps. The arrow's action is a switch, and as the selected lane has an
    // arrow, triggering it takes the arrow off.
    QCOMPARE(history.count(), 3);
    QVERIFY(checked("blueColourAction") && checked("thickWidthAction") && !checked("arrowAction"));
    Annotation restyled = drawn;
    restyled.colour = AnnotationColour::blue;
    restyled.width = AnnotationWidth::thick;
    restyled.arrow = false;
    // Only the left lane was selected, yet its twin takes each change too.
    QCOMPARE(drawings(window), (std::vector<Annotation>{restyled, kMirror.mirrored(restyled)}));
    // What is drawn next takes the palette too.
    window.layoutDocument().selection().clear();
    // With the selection gone the palette keeps what was last chosen for it: blue, not the yellow
    // from before.
    QVERIFY(checked("blueColourAction") && !checked("redColourAction"));
    actionNamed(window, "laneToolAction")->trigger();
    Pointer(window).drag(QPoint(200, 800), QPoint(400, 900));
    Annotation next = lane(QPoint(200, 800), QPoint(400, 900), false, AnnotationColour::blue);
    next.width = AnnotationWidth::thick;
    // The first two places hold the restyled pair, so the new lane is third.
    QCOMPARE(drawings(window).at(2), next);
    // Each change of the palette was one step, with the twin.
    history.undo();
    // The three undos take back, in turn, the new lane, the arrow and the width. The colour was
    // changed first and stays, which leaves blue lanes that are thin and have their arrows.
    history.undo();
    history.undo();
    Annotation blue = drawn;
    blue.colour = AnnotationColour::blue;
    QCOMPARE(drawings(window), (std::vector<Annotation>{blue, kMirror.mirrored(blue)}));
    // Drawings of two colours selected: no colour is checked.
    window.figureCommands().annotations().add(lane(QPoint(200, 800), QPoint(400, 900)));
    window.layoutDocument().selection().setAnnotations(window.layoutModel().annotationIds());
    // A style shows as checked only when the whole selection shares it: the colours differ here,
    // while all the lanes are thin.
    QVERIFY(!checked("blueColourAction") && !checked("redColourAction"));
    QVERIFY(checked("thinWidthAction"));
}

void AnnotationToolsTest::noteDoubleClickEditsItsText() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    const Annotation drawn = note(QPoint(300, 300), QStringLiteral("Дом"));
    openLayout(fixture, {}, {drawn, kMirror.mirrored(drawn)}, true);
    Pointer(window).doubleClick(QPoint(300, 300));
    TInPlaceEditor* editor = openEditor(window);
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("Дом"));
    // The editor opens with the old text in it; selecting it all makes the typing replace it
    // rather than add to it.
    editor->selectAll();
    // The tools' letters go into the text, not to the tools.
    typeText(editor, QStringLiteral("Змейка TAP 50"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(window.annotationTool().tool(), Tool::select);
    QCOMPARE(drawings(window).at(0).text, QStringLiteral("Змейка TAP 50"));
    // The twin takes the words as they are; mirroring affects where a note stands, not what it
    // says.
    QCOMPARE(drawings(window).at(1).text, QStringLiteral("Змейка TAP 50"));
    QCOMPARE(window.layoutDocument().undoStack().count(), 1);
}

void AnnotationToolsTest::hiddenOrLockedLayerIsNotCaught_data() {
    QTest::addColumn<QByteArray>("switchName");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("shows");
    // The menu's switch says shown while the setting says hidden, so switching it off stores true.
    // Locking switches its action on and stores true as well, which lets one check serve both
    // rows.
    QTest::newRow("hidden") << QByteArray("annotationsShownAction")
                            << QString::fromLatin1(AnnotationToolsMenu::hiddenSetting) << false;
    QTest::newRow("locked") << QByteArray("annotationsLockedAction")
                            << QString::fromLatin1(AnnotationToolsMenu::lockedSetting) << true;
}

void AnnotationToolsTest::hiddenOrLockedLayerIsNotCaught() {
    QFETCH(QByteArray, switchName);
    QFETCH(QString, setting);
    QFETCH(bool, shows);
    // A zone over the brick: caught first while the layer is open.
    const QRect brick = twinLayout::brick.box;
    // Twenty pixels wider than the brick on each side, so a press on the brick meets the zone as
    // well, away from the zone's corners.
    const Annotation over = zone(AnnotationKind::rectangle, {brick.topLeft() - QPoint(20, 20),
                                                             brick.bottomRight() + QPoint(20, 20)});
    {
        MainWindowFixture fixture;
        TmainForm& window = fixture.window();
        openLayout(fixture, twinLayout::figures, {over}, false);
        LayoutSelection& selection = window.layoutDocument().selection();
        Pointer pointer(window);
        const QPoint onBrick =
            pointOnFigure(window.fieldFigures.at(0), opaqueSpotOf(window.fieldFigures.at(0)));
        pointer.click(onBrick);
        QCOMPARE(selection.annotationCount(), 1);
        QCOMPARE(selection.size(), 0);
        actionNamed(window, switchName.constData())->trigger();
        QVERIFY(!window.annotationItems().isCatchable());
        // The zone selected a moment ago is let go by the switch; otherwise the keys could still
        // move or delete a drawing that can't be caught.
        QCOMPARE(selection.annotationCount(), 0);
        QCOMPARE(window.annotationItems().itemOf(idAt(window, 0))->isVisible(), shows);
        QCOMPARE(TAppConfig::readBool(setting), true);
        // The same spot as before the switch: it now reaches the brick through the zone, even
        // while a locked zone is still in sight.
        pointer.click(onBrick);
        QCOMPARE(selection.size(), 1);
        QCOMPARE(selection.annotationCount(), 0);
        // Neither the band nor Ctrl+A take a drawing, nor do the tools draw.
        pointer.drag(QPoint(10, 10), QPoint(1200, 1000));
        QCOMPARE(selection.annotationCount(), 0);
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selection.annotationCount(), 0);
        QVERIFY(!actionNamed(window, "laneToolAction")->isEnabled());
        // A drag of the bunker moves it alone.
        pointer.click(QPoint(600, 980));
        fixture.dragFigure(window.fieldFigures.at(0), QPoint(30, 0));
        QCOMPARE(drawings(window), std::vector<Annotation>{over});
        QCOMPARE(window.layoutModel().records().at(0).figure.box.left(), brick.left() + 30);
        // The next window, with the same settings, starts with the switch
        // as it was left.
        TmainForm::Options options;
        options.checkForUpdates = false;
        options.recoveryFolder = fixture.recoveryFolder();
        // Opened while the first window still exists, so the setting must have been stored when
        // the switch was used, not when the window closes.
        TmainForm next(std::move(options));
        QVERIFY(!next.annotationItems().isCatchable());
        QCOMPARE(next.annotationItems().isShown(), shows);
        actionNamed(next, switchName.constData())->trigger();
        QVERIFY(next.annotationItems().isCatchable());
        // Switching back is stored too, so the setting ends as false rather than staying on for
        // what runs later.
        QCOMPARE(TAppConfig::readBool(setting), false);
    }
}

void AnnotationToolsTest::doubleClickNamesABunker_data() {
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<bool>("escape");
    QTest::newRow("alone") << false << false;
    QTest::newRow("with its twin") << true << false;
    QTest::newRow("Esc leaves it") << true << true;
}

void AnnotationToolsTest::doubleClickNamesABunker() {
    QFETCH(bool, symmetric);
    QFETCH(bool, escape);
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    openLayout(fixture, twinLayout::figures, {}, symmetric);
    TFieldFigure* brick = window.fieldFigures.at(0);
    Pointer(window).doubleClick(pointOnFigure(brick, opaqueSpotOf(brick)));
    TInPlaceEditor* editor = openEditor(window);
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QString());
    // The spaces at the ends are there to be trimmed: "  Змейка 50 " must be recorded as "Змейка
    // 50", with the space inside kept.
    typeText(editor, QStringLiteral("  Змейка 50 "));
    QTest::keyClick(editor, escape ? Qt::Key_Escape : Qt::Key_Return);
    QVERIFY(!editor->isOpen());
    const std::vector<FigureRecord>& records = window.layoutModel().records();
    const QString name = escape ? QString() : QStringLiteral("Змейка 50");
    QCOMPARE(records.at(0).figure.name, name);
    // The second bunker is the brick's twin and takes the name with symmetry on. The third belongs
    // to neither and must stay unnamed in each row.
    QCOMPARE(records.at(1).figure.name, symmetric ? name : QString());
    QCOMPARE(records.at(2).figure.name, QString());
    QCOMPARE(window.layoutDocument().undoStack().count(), escape ? 0 : 1);
    // Nothing moved by the two presses.
    QCOMPARE(records.at(0).figure.box, twinLayout::brick.box);
}

void AnnotationToolsTest::namesShowBesideTheCode() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    LayoutSnapshot figures = twinLayout::figures;
    figures[0].name = QStringLiteral("Дом");
    openLayout(fixture, figures, {}, false);
    TFieldFigure* named = window.fieldFigures.at(0);
    const TFigureNameTag* tag = TFigureNameTag::of(named->labelControl());
    QVERIFY(tag != nullptr);
    QCOMPARE(tag->text(), QStringLiteral("Дом"));
    // The name is a tag of its own beside the label, so the label's text stays the bare code.
    QCOMPARE(named->labelControl()->text(), QStringLiteral("Br"));
    // Right of the code, moving with it.
    const QRectF onField = tag->sceneBoundingRect();
    QVERIFY(onField.left() >= named->labelControl()->sceneBoundingRect().right());
    fixture.dragFigure(named, QPoint(50, 40));
    // The place is taken before the drag, and the tag must have moved by exactly the drag's (50,
    // 40).
    QCOMPARE(tag->sceneBoundingRect(), onField.translated(50, 40));
    actionNamed(window, "figureNamesAction")->trigger();
    QCOMPARE(tag->text(), QString());
    QVERIFY(TAppConfig::readBool(QString::fromLatin1(AnnotationToolsMenu::namesHiddenSetting)));
    window.figureCommands().nameFigure(window.fieldItems().idOf(named), QStringLiteral("D2"));
    // A name given while names are off is recorded but not shown. Switching them on again must
    // bring the new name, not the one the tag held when it was hidden.
    QCOMPARE(tag->text(), QString());
    actionNamed(window, "figureNamesAction")->trigger();
    QCOMPARE(tag->text(), QStringLiteral("D2"));
}

namespace {

// Pending events run first, so that queued updates are in the picture. The fixed format makes two
// grabs comparable pixel by pixel and as whole images.
QImage shownField(TmainForm& window) {
    QCoreApplication::processEvents();
    return window.scrollBox->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Wide limits rather than an exact colour, leaving room for smoothing and blending at the
// drawing's edge.
bool reddish(QRgb pixel) {
    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

} // namespace

void AnnotationToolsTest::fieldShowsWhatTheRecordsSay() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    window.closeADlblClick();
    openLayout(fixture, {}, {}, false);
    // The reference for the rest of the test: spots beside a drawing, places it has left and the
    // cleared field are compared with this picture.
    const QImage empty = shownField(window);
    const Annotation first = lane(QPoint(200, 300), QPoint(600, 300), false);
    Annotation second = lane(QPoint(400, 500), QPoint(400, 900), false, AnnotationColour::blue);
    second.width = AnnotationWidth::thick;
    FigureCommands& commands = window.figureCommands();
    commands.annotations().add(first);
    commands.annotations().add(second);
    // A selected drawing carries marks and handles, which would get into the pictures; without the
    // selection only the drawing itself is seen.
    window.layoutDocument().selection().clear();
    const QImage drawn = shownField(window);
    QVERIFY(reddish(drawn.pixel(400, 300)));
    const QRgb blue = drawn.pixel(400, 700);
    QVERIFY(qBlue(blue) > 170 && qRed(blue) < 90);
    // Beside the lanes the field is as it was.
    QCOMPARE(drawn.pixel(400, 320), empty.pixel(400, 320));
    QCOMPARE(drawn.pixel(420, 700), empty.pixel(420, 700));
    // Moved, the lane shows at its new place and nowhere else; undone, back.
    commands.annotations().move({idAt(window, 0)}, QPoint(0, 40));
    QImage moved = shownField(window);
    // The old place must be painted over exactly as it was, which fails if the move refreshes only
    // the area the lane goes to.
    QCOMPARE(moved.pixel(300, 300), empty.pixel(300, 300));
    QVERIFY(reddish(moved.pixel(300, 340)));
    window.layoutDocument().undoStack().undo();
    QVERIFY(reddish(shownField(window).pixel(300, 300)));
    // A zone is shaded: the field shows through it, tinted.
    commands.annotations().add(
        zone(AnnotationKind::rectangle, {QPoint(700, 200), QPoint(900, 400)}));
    window.layoutDocument().selection().clear();
    const QRgb under = empty.pixel(800, 250);
    const QRgb shaded = shownField(window).pixel(800, 250);
    QVERIFY(shaded != under);
    // More red than before, but green still above 40: the zone tints the field and doesn't cover
    // it with solid colour.
    QVERIFY(qRed(shaded) > qRed(under) && qGreen(shaded) > 40);
    // Hidden, nothing of it shows; removed, the same.
    actionNamed(window, "annotationsShownAction")->trigger();
    // The whole picture has to match, so a stray pixel left at the edge of any of the drawings
    // fails too.
    QCOMPARE(shownField(window), empty);
    actionNamed(window, "annotationsShownAction")->trigger();
    // The layer is shown again before the drawings are removed; otherwise the last comparison
    // would pass merely because it was hidden.
    commands.annotations().remove(window.layoutModel().annotationIds());
    QCOMPARE(shownField(window), empty);
}

// Provides a main() with a QApplication, which the widgets need, and runs the slots.
QTEST_MAIN(AnnotationToolsTest)
#include "tst_annotationtools.moc"
