// The figures of a layout as a bare field area shows them, without the main
// window: after every kind of edit, its undo and its redo, each figure shows
// its record (box, turn, kind, selection) with its label and buttons beside
// it, in the records' order; only the figures an edit names are touched;
// and a figure shows, at every step, what the picture routines make.
#include "base/ErrorDisplay.h"
#include "field/FieldEditTool.h"
#include "field/FieldFigureItems.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"
#include "field/TImageItem.h"
#include "layout/FigureCatalogue.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigurePictures.h"
#include "support/MainWindowFixture.h"
#include "support/TwinLayout.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

#include <memory>

namespace {

// A new QImage holds uninitialised pixels, so the fill is what gives two calls equal pictures. The
// picture is not null, which matters because a null delete button picture makes setting up a
// figure fail.
QImage buttonPicture() {
    QImage picture(18, 18, QImage::Format_ARGB32);
    picture.fill(Qt::darkRed);
    return picture;
}

const LayoutFigure& kBrick = twinLayout::brick;
const LayoutFigure& kElbow = twinLayout::elbow;
const LayoutFigure& kCentre = twinLayout::centre;
const LayoutFigure& kLonely = twinLayout::lonely;
// The box is 55 wide though an SD at step 0 is 39: turned by an eighth of a circle, a 39 pixel
// square spans 39 × √2, about 55.
const LayoutFigure kTurned{QStringLiteral("SD"), QRect(500, 400, 55, 55), 1};
// The tests pick figures by their index in this list: 0 brick, 1 elbow, 2 centre, 3 lonely, 4
// turned. Reordering or inserting entries changes what the edits below act on.
const LayoutSnapshot kLayout{kBrick, kElbow, kCentre, kLonely, kTurned};

// A field area 800 x 500 scrolled to (120, 200), showing a layout's
// figures, with the commands and the tool on them.
class BareField {
public:
    // The default picture is a temporary, so the placement source further down captures its own
    // copy rather than this reference.
    explicit BareField(const QImage& deleteButton = buttonPicture())
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)), items(document, masters),
          commands(document) {
        // FreeManager and the error sink are globals pointing into this object. When a second
        // BareField is alive at the same time it takes both over, and errors then land in the
        // newer one's list.
        FreeManager = &manager;
        ErrorDisplay::setSink([this](const QString& message) { errors.append(message); });
        window.resize(800, 500);
        area = new TFieldView(&window);
        area->setGeometry(0, 0, 800, 500);
        area->setFieldSize(FieldGeometry::builtInSize);
        fieldImage = new TImageItem(area);
        fieldImage->setWidth(FieldGeometry::builtInSize.width());
        fieldImage->setHeight(FieldGeometry::builtInSize.height());
        window.show();
        area->setScrollX(120);
        area->setScrollY(200);
        // The field hands over a function instead of a finished placement, so area and fieldImage
        // are read when it is called. Both pointers are set by then.
        items.setPlacementSource([this, deleteButton] {
            FigurePlacement placement;
            placement.area = area;
            placement.fieldImage = fieldImage;
            placement.window = &window;
            placement.fieldSize = FieldGeometry::builtInSize;
            placement.playingArea = FieldGeometry::builtInPlayingArea;
            placement.deleteButton = deleteButton;
            // The rotate button picture is fixed and valid. Only the delete button picture can be
            // varied by a test, so a failed setup can be put down to that one.
            placement.rotateButton = buttonPicture();
            return placement;
        });
        // The tool needs area, which exists only once the constructor body has run this far. It is
        // therefore a pointer filled in here, not a member built in the initialiser list.
        tool = std::make_unique<FieldEditTool>(document, commands, items, area);
    }
    ~BareField() {
        // The tool goes first because it was given the document, commands, items and area. The
        // manager is emptied while those members are still alive, and then the globals are cleared
        // so that neither points into a destroyed object.
        tool.reset();
        manager.freeAll();
        FreeManager = nullptr;
        ErrorDisplay::setSink({});
    }

    // Loading is expected to leave the undo history empty: everyFigureShowsItsRecord takes a count
    // of zero after an edit to mean that the edit recorded no step.
    void open(const LayoutSnapshot& figures, bool symmetric = false) {
        FieldDocument start;
        start.figures = figures;
        start.symmetric = symmetric;
        document.load(start);
    }

    TFieldFigure* figureAt(int index) const { return items.figures().at(index); }

    // The order of declaration matters. Members are built from top to bottom and destroyed in
    // reverse, so masters and document must stand before items, which is built from them, and
    // document before commands.
    TFreeManager manager;
    MasterPictures masters;
    QWidget window;
    TFieldView* area = nullptr;
    TImageItem* fieldImage = nullptr;
    LayoutDocument document;
    FieldFigureItems items;
    FigureCommands commands;
    std::unique_ptr<FieldEditTool> tool;
    QStringList errors;
};

// Whether every figure on the field shows its record, in the records' order
// and drawing order, with its label centred under its picture and its
// buttons at its right, one above the other about its middle; and the
// selection's outline where the selection is.
bool showsTheRecords(BareField& field) {
    const LayoutModel& model = field.document.model();
    const QList<TFieldFigure*>& figures = field.items.figures();
    // Checked before the loop so that figures.at(i) stays in range for each record index.
    if (figures.size() != model.count()) {
        qWarning("%d figures for %d records", int(figures.size()), model.count());
        return false;
    }
    // Controls are placed relative to the visible area, while records hold field coordinates, so
    // the scroll is added back. With the field scrolled to 120, an image whose left is 381 stands
    // for a record at 501.
    const QPoint scroll(field.area->scrollX(), field.area->scrollY());
    // Starting at -1 lets the first picture have a z value of 0. After that each picture must lie
    // strictly above the one before, so equal values fail too.
    qreal below = -1;
    for (int i = 0; i < model.count(); ++i) {
        const FigureRecord& record = model.records()[std::size_t(i)];
        TFieldFigure* figure = figures.at(i);
        const TFieldImage* image = figure->imageControl();
        const QRect shown(image->left() + scroll.x(), image->top() + scroll.y(), image->width(),
                          image->height());
        const ShownFigurePicture& expected = ShownFigurePictures::shared().picture(
            record.figure.code, record.figure.step, field.masters);
        // The link between figure and record is tested in both directions, from figure to id and
        // from id to figure, so a stale entry on either side is noticed.
        const bool showsIt =
            field.items.idOf(figure) == record.id && field.items.figureOf(record.id) == figure &&
            shown == record.figure.box && figure->rotationStep() == record.figure.step &&
            figure->figureCaption() == record.figure.code && image->picture() == expected.picture &&
            image->isSelectedFigure() == field.document.selection().contains(record.id) &&
            figure->labelControl()->transparent() == model.sheet().labelsTransparent &&
            image->zValue() > below;
        const bool beside = controlsBesideThePicture(figure);
        if (!showsIt || !beside) {
            // The message prints only boxes and steps. If those agree and nothing is said of the
            // label or buttons, the mismatch is in the id link, caption, picture, selection
            // outline, label transparency or drawing order.
            qWarning("figure %d (%s) shows (%d, %d, %d x %d) step %d; its record says (%d, %d, "
                     "%d x %d) step %d%s",
                     i, qPrintable(record.figure.code), shown.x(), shown.y(), shown.width(),
                     shown.height(), figure->rotationStep(), record.figure.box.x(),
                     record.figure.box.y(), record.figure.box.width(), record.figure.box.height(),
                     record.figure.step, beside ? "" : "; its label or buttons are elsewhere");
            return false;
        }
        below = image->zValue();
    }
    return true;
}

// An edit and its twin variant run the same case in the test. What differs is the symmetric flag
// of the data row.
enum class Edit {
    add,
    addWithTwin,
    paste,
    drag,
    dragWithTwins,
    nudge,
    turn,
    ownTurn,
    deleteSelection,
    ownDelete,
    mirror,
    clear,
    accessorMove,
    labels,
    newLayout,
};

} // namespace

// Qt Test stores the column's values in a QVariant, which needs Edit as a known metatype. The
// macro specialises a Qt template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class FieldItemsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // per row, calling init code and building a new BareField each time.
    void everyFigureShowsItsRecord_data();
    void everyFigureShowsItsRecord();
    void everyKindAtEveryStepOpensWhereverTheFieldIsScrolled();
    void everyKindAtEveryStepShowsWhatATurnMakes_data();
    void everyKindAtEveryStepShowsWhatATurnMakes();
    void onlyTheFiguresAnEditNamesAreTouched();
    void boxesAreFieldCoordinatesWhateverTheScroll();
    void aFigureThatCannotBeSetUpIsNotTaken();
    void aFigureDeletedByItsButtonGoesAfterTheClick();
};

void FieldItemsTest::everyFigureShowsItsRecord_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("symmetric");
    QTest::newRow("add") << Edit::add << false;
    QTest::newRow("add with its twin") << Edit::addWithTwin << true;
    QTest::newRow("paste") << Edit::paste << true;
    QTest::newRow("drag a group") << Edit::drag << false;
    QTest::newRow("drag a group with its twins") << Edit::dragWithTwins << true;
    QTest::newRow("nudge") << Edit::nudge << false;
    QTest::newRow("turn the selection") << Edit::turn << true;
    QTest::newRow("a figure's own turn") << Edit::ownTurn << false;
    QTest::newRow("delete the selection") << Edit::deleteSelection << false;
    QTest::newRow("a figure's own delete") << Edit::ownDelete << false;
    QTest::newRow("mirror") << Edit::mirror << false;
    QTest::newRow("clear") << Edit::clear << false;
    QTest::newRow("an accessor's move") << Edit::accessorMove << false;
    QTest::newRow("labels on white") << Edit::labels << false;
    QTest::newRow("new layout") << Edit::newLayout << false;
}

void FieldItemsTest::everyFigureShowsItsRecord() {
    QFETCH(Edit, edit);
    QFETCH(bool, symmetric);
    BareField field;
    // The elbow's twin, so that symmetry has a pair to keep.
    LayoutSnapshot start = kLayout;
    // The twin becomes index 5, after the five figures of kLayout, so the indexes used by the
    // edits keep their meaning.
    start.push_back(field.document.symmetry().mirrored(kElbow));
    field.open(start, symmetric);
    QVERIFY(showsTheRecords(field));
    LayoutSelection& selection = field.document.selection();
    // Copied before the edit, so the indexes below name the figures of the starting layout even if
    // the edit adds or removes some.
    const QList<FigureId> ids = field.document.model().ids();
    switch (edit) {
    case Edit::add:
    case Edit::addWithTwin:
        field.commands.addKind(QStringLiteral("MD"), QPoint(400, 250));
        break;
    case Edit::paste:
        field.commands.pasteFigures({kBrick, kTurned}, QPointF(350, 700), 1);
        break;
    case Edit::drag:
    case Edit::dragWithTwins: {
        selection.set({ids.at(1), ids.at(4)});
        TFieldFigure* elbow = field.figureAt(1);
        const QPoint grab(30, 30);
        // The press is given relative to the figure, but the moves are given in screen
        // coordinates. The area sits at the window's origin, so origin plus the figure's place
        // plus grab is the same point on the screen.
        elbow->imageMouseDown(Qt::LeftButton, grab.x(), grab.y());
        const QPoint origin = field.window.mapToGlobal(QPoint(0, 0));
        const QPoint at = origin + QPoint(elbow->figureLeft(), elbow->figureTop()) + grab;
        elbow->imageMouseMove(at + QPoint(15, 5));
        // The offset counts from the press and is not added to the previous move: after (15, 5)
        // and then (-35, 25) the box is off by (-35, 25), not by (-20, 30).
        elbow->imageMouseMove(at + QPoint(-35, 25));
        // Shown as it goes, recorded when let go.
        QCOMPARE(field.document.model().snapshot(), start);
        QCOMPARE(field.tool->draggedBox()->topLeft(), kElbow.box.topLeft() + QPoint(-35, 25));
        elbow->imageMouseUp(Qt::LeftButton);
        QCOMPARE(field.document.model().figure(ids.at(1))->box.topLeft(),
                 kElbow.box.topLeft() + QPoint(-35, 25));
        break;
    }
    case Edit::nudge:
        selection.set({ids.at(0), ids.at(3)});
        field.commands.nudgeSelection(QPoint(-10, 0));
        break;
    case Edit::turn:
        selection.set({ids.at(1), ids.at(2), ids.at(4)});
        field.commands.turnSelection(1);
        break;
    case Edit::ownTurn:
        field.figureAt(4)->rotateBtnClick();
        break;
    case Edit::deleteSelection:
        selection.set({ids.at(0), ids.at(2)});
        field.commands.deleteSelection();
        break;
    case Edit::ownDelete:
        field.figureAt(3)->deleteBtnClick();
        break;
    case Edit::mirror:
        field.commands.mirrorLeftHalf();
        break;
    case Edit::clear:
        field.commands.clear();
        break;
    case Edit::accessorMove:
        // The accessor works in area coordinates, but reading and writing at the same scroll
        // cancels it out, so the record moves down by exactly 9.
        field.figureAt(0)->figureTop(field.figureAt(0)->figureTop() + 9);
        break;
    case Edit::labels:
        field.document.setLabelsTransparent(false);
        break;
    case Edit::newLayout:
        field.document.newLayout();
        break;
    }
    // Delivers what the edit posted for later before the field is compared with its records.
    QCoreApplication::sendPostedEvents();
    QVERIFY(field.errors.isEmpty());
    const LayoutSnapshot after = field.document.model().snapshot();
    // Guards against an edit that did nothing, for which the undo and redo checks would pass
    // without proving anything. Changing the labels leaves the figures as they were, so a sheet
    // that differs from the default also counts.
    QVERIFY(after != start || field.document.model().sheet() != SheetSettings::of(FieldDocument{}));
    QVERIFY(showsTheRecords(field));
    QUndoStack& history = field.document.undoStack();
    if (history.count() == 0) {
        // Written through the accessor: no step, only the record.
        QCOMPARE(after.front().box, kBrick.box.translated(0, 9));
        return;
    }
    // A single undo must restore the whole start, so an edit that touches several figures, twins
    // included, has to be one step on the stack.
    history.undo();
    QCOMPARE(field.document.model().snapshot(), start);
    QVERIFY(showsTheRecords(field));
    history.redo();
    QCOMPARE(field.document.model().snapshot(), after);
    QVERIFY(showsTheRecords(field));
}

// A layout of every kind at every step, placed on the scrolled field and
// opened again on one scrolled elsewhere: the same records, each shown.
void FieldItemsTest::everyKindAtEveryStepOpensWhereverTheFieldIsScrolled() {
    BareField placed;
    int x = 60;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (quint8 step = 0; step < 8; ++step) {
            const QString code = QString::fromLatin1(kind.code);
            // Spreads the figures out: x wraps within 120 to 1019 and y runs from 250 at step 0 to
            // 530 at step 7.
            placed.commands.addKind(code, QPoint(x % 900 + 120, 250 + step * 40));
            // A new figure is appended, so the one just added is at count - 1.
            placed.figureAt(placed.document.model().count() - 1)->rotationStep(step);
            x += 37;
        }
    }
    QVERIFY(showsTheRecords(placed));
    const LayoutSnapshot saved = placed.document.model().snapshot();
    QCOMPARE(int(saved.size()), 18 * 8);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // The inner loop runs over the steps, so the index modulo 8 is the step: entry 19 belongs
        // to the third kind at step 3.
        QCOMPARE(int(saved[i].step), int(i % 8));
    }

    BareField copy;
    // Scrolled before opening, so the figures are laid out from their records at a scroll other
    // than the one they were added at.
    copy.area->setScrollX(0);
    copy.area->setScrollY(0);
    copy.open(saved);
    QCOMPARE(copy.document.model().snapshot(), saved);
    QVERIFY(showsTheRecords(copy));
}

void FieldItemsTest::everyKindAtEveryStepShowsWhatATurnMakes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("step");
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (int step = 0; step < 8; ++step) {
            QTest::addRow("%s at %d", kind.code, step) << QString::fromLatin1(kind.code) << step;
        }
    }
}

// The build makes what a figure shows at each step; it must be, byte for
// byte, what the picture routines make at run time, what a figure of no
// layout shows after turning step by step from its master picture, and
// what a figure of the layout shows however it came to that step.
void FieldItemsTest::everyKindAtEveryStepShowsWhatATurnMakes() {
    QFETCH(QString, code);
    QFETCH(int, step);
    const FigureKind& kind = *FigureCatalogue::kindForCode(code);
    BareField field;
    // Presence is verified before anything dereferences the optional, so a missing picture fails
    // with a clear message.
    const std::optional<TPNGObject> prebuilt = ShownFigurePictures::prebuilt(kind, quint8(step));
    QVERIFY2(prebuilt.has_value(), "the build made no picture for this kind and step");
    QVERIFY(*prebuilt == ShownFigurePictures::made(kind, quint8(step), field.masters));

    // This figure has no record behind it, so it shows what turning alone does, without the
    // document setting its box or step.
    TFieldFigure* loose = field.items.createUnlisted();
    QVERIFY(loose->loadFromPicture(field.masters.picture(QString::fromLatin1(kind.pictureName))));
    loose->setSize(kind.size, kind.size, true);
    // Turned one step at a time instead of by the whole amount, so that any loss building up from
    // turn to turn would show as a difference from the prebuilt picture.
    for (int i = 0; i < step; ++i) {
        loose->rotateBy(1);
    }
    QVERIFY(loose->imageControl()->picture() == *prebuilt);
    const std::optional<LayoutFigure> placed = FieldGeometry::newFigure(code, QPoint(500, 500));
    const LayoutFigure atStep = FieldGeometry::turned(*placed, quint8(step));
    QCOMPARE(QSize(loose->figureWidth(), loose->figureHeight()), atStep.box.size());

    // Index 0 starts unturned and is turned by hand below; index 1 is opened already at the step.
    // Both ways must end in the same picture.
    field.open({*placed, atStep});
    TFieldFigure* turned = field.figureAt(0);
    for (int i = 0; i < step; ++i) {
        turned->rotateBy(1);
    }
    QVERIFY(turned->imageControl()->picture() == *prebuilt);
    QCOMPARE(turned->imageControl()->shownImage(), field.figureAt(1)->imageControl()->shownImage());
    // The box is compared along with the step, so turning one step at a time must give the same
    // place and size as FieldGeometry::turned does in one go.
    QCOMPARE(field.document.model().records()[0].figure, atStep);
    QVERIFY(showsTheRecords(field));
}

void FieldItemsTest::onlyTheFiguresAnEditNamesAreTouched() {
    BareField field;
    field.open(kLayout);
    // A copy of the list of pointers, so comparing it later tells whether the very same objects
    // are still there, not just similar ones.
    const QList<TFieldFigure*> before = field.items.figures();
    QList<QPoint> places;
    std::vector<std::unique_ptr<QSignalSpy>> turns;
    for (TFieldFigure* figure : before) {
        places.append(figure->imageControl()->pos().toPoint());
        // A QSignalSpy cannot be copied or moved, so the vector holds pointers to them.
        turns.push_back(std::make_unique<QSignalSpy>(figure, &TFieldFigure::turned));
    }
    const QList<FigureId> ids = field.document.model().ids();
    field.document.selection().set({ids.at(1), ids.at(3)});
    field.commands.turnSelection(1);
    // The nudge comes after the turn and must not emit turned, which is why a count of exactly 1
    // is expected for the named figures.
    field.commands.nudgeSelection(QPoint(0, 4));
    // The same figures, each turned once; the others where they were.
    QCOMPARE(field.items.figures(), before);
    for (int i = 0; i < before.size(); ++i) {
        const bool named = i == 1 || i == 3;
        QCOMPARE(turns[std::size_t(i)]->count(), named ? 1 : 0);
        if (!named) {
            QCOMPARE(before.at(i)->imageControl()->pos().toPoint(), places.at(i));
        }
    }
    // A figure brought back by an undo is made again in its place in the
    // list and among the others' drawing; the others stay as they are.
    QList<QPointer<TFieldFigure>> kept;
    for (TFieldFigure* figure : before) {
        // A QPointer becomes null when its figure is destroyed. A plain pointer would not do, as
        // the figure made by the undo could be given the old one's address.
        kept.append(figure);
    }
    field.commands.deleteFigure(ids.at(2));
    field.document.undoStack().undo();
    const QList<TFieldFigure*> back = field.items.figures();
    QCOMPARE(back.size(), before.size());
    for (int i = 0; i < back.size(); ++i) {
        // No events are delivered between the deletion and this check, so a figure deleted by
        // command must be gone at once, unlike one deleted by a click on its own button.
        QCOMPARE(kept.at(i).isNull(), i == 2);
        if (i != 2) {
            QCOMPARE(back.at(i), kept.at(i).data());
        }
    }
    QVERIFY(showsTheRecords(field));
}

void FieldItemsTest::boxesAreFieldCoordinatesWhateverTheScroll() {
    BareField field;
    field.commands.addKind(QStringLiteral("SD"), QPoint(520, 450));
    TFieldFigure* figure = field.figureAt(0);
    // The point given to addKind is the middle of the figure. A 39 pixel box starts 39 / 2 = 19
    // before it, at 501 on the field, which is 381 in an area scrolled by 120.
    QCOMPARE(figure->figureLeft(), 520 - 19 - 120);
    QCOMPARE(field.document.model().snapshot(),
             (LayoutSnapshot{{QStringLiteral("SD"), QRect(520 - 19, 450 - 19, 39, 39), 0}}));
    // Scrolled elsewhere, the figure shows the same record there.
    field.area->setScrollX(0);
    field.area->setScrollY(30);
    QCOMPARE(figure->figureLeft(), 520 - 19);
    QCOMPARE(figure->figureTop(), 450 - 19 - 30);
    QVERIFY(showsTheRecords(field));
    // The accessors write the record, in the coordinates they read.
    figure->figureLeft(100);
    // With no horizontal scroll, 100 in the area is 100 on the field. The top stays at the
    // recorded 431 although the figure shows at 401, so writing one coordinate leaves the other
    // alone.
    QCOMPARE(field.document.model().snapshot().front().box.topLeft(), QPoint(100, 431));
    QVERIFY(showsTheRecords(field));
}

void FieldItemsTest::aFigureThatCannotBeSetUpIsNotTaken() {
    // Without a delete button picture no figure can be set up.
    BareField field{QImage()};
    field.commands.addKind(QStringLiteral("C"), QPoint(400, 300));
    QCOMPARE(field.errors, QStringList{QStringLiteral("Error try create Field Figure :(")});
    QVERIFY(field.document.model().isEmpty());
    // A failed add must leave neither a record nor an undo step, otherwise undo would act on a
    // figure that never came to be.
    QCOMPARE(field.document.undoStack().count(), 0);
    // The figure stays on the list, unloaded, showing no record.
    QCOMPARE(field.items.figures().size(), 1);
    QVERIFY(!field.figureAt(0)->isLoaded());
    // An id of 0 is the answer for a figure that stands for no record.
    QCOMPARE(field.items.idOf(field.figureAt(0)), FigureId(0));
    field.items.dropUnlisted();
    QVERIFY(field.items.figures().isEmpty());
}

void FieldItemsTest::aFigureDeletedByItsButtonGoesAfterTheClick() {
    BareField field;
    field.open(kLayout);
    QPointer<TFieldFigure> doomed = field.figureAt(2);
    QPointer<TFieldImage> picture = doomed->imageControl();
    // A real click, so the deletion starts inside the button's own signal. Destroying the figure
    // there would pull the button away while its click is still being handled.
    doomed->deleteButton()->click();
    QCOMPARE(field.document.model().count(), 4);
    // The record and the list entry go at once; only the destruction of the objects waits.
    QVERIFY(!field.items.figures().contains(doomed.data()));
    // Still there until the click has been handled.
    QVERIFY(doomed);
    QVERIFY(picture);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!doomed);
    QVERIFY(!picture);
    QVERIFY(showsTheRecords(field));
    // The figure object is gone by now, so the undo has to build a new one from the record and put
    // it back at index 2.
    field.document.undoStack().undo();
    QCOMPARE(field.document.model().snapshot(), kLayout);
    QVERIFY(showsTheRecords(field));
}

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FieldItemsTest)
#include "tst_fielditems.moc"
