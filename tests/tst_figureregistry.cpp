// The figure registry on a bare field area, without the main window: what it
// reports, and that a layout snapshot restores to the same layout.
#include "layout/FigureCatalogue.h"
#include "editing/FigureRegistry.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigurePictures.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "field/TFreeManager.h"
#include "field/TImageItem.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// Larger than the 800 x 500 area, so the field can be scrolled and its coordinates differ from
// those of the view.
constexpr QSize kFieldSize{1300, 1051};
// Left, top, right, bottom. The playing area runs from x = 53 to 1300 - 18 = 1282, so a box
// mirrors to left = 53 + 1282 - left - width, that is 1335 - left - width.
constexpr QMargins kPlayingArea{53, 50, 18, 19};

QImage buttonPicture() {
    QImage picture(18, 18, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    picture.fill(Qt::darkRed);
    return picture;
}

// A field area 800 x 500 scrolled to (120, 200), with a registry placing
// figures on it.
class BareField {
public:
    BareField() : registry(masters) {
        // One global pointer for the program. A second BareField in the same test takes it over,
        // and its destructor leaves it null, even if the first is still alive.
        FreeManager = &manager;
        window.resize(800, 500);
        area = new TFieldView(&window);
        area->setGeometry(0, 0, 800, 500);
        area->setFieldSize(kFieldSize);
        fieldImage = new TImageItem(area);
        fieldImage->setWidth(kFieldSize.width());
        fieldImage->setHeight(kFieldSize.height());
        window.show();
        // Scrolled after the field has its size and the window is shown. Both offsets lie within
        // what the field has beyond the area: 1300 - 800 = 500 across and 1051 - 500 = 551 down.
        area->setScrollX(120);
        area->setScrollY(200);
        FigurePlacement placement;
        placement.area = area;
        placement.fieldImage = fieldImage;
        placement.window = &window;
        placement.fieldSize = kFieldSize;
        placement.playingArea = kPlayingArea;
        placement.deleteButton = buttonPicture();
        placement.rotateButton = buttonPicture();
        // Done last, when the area and the field picture exist: the placement holds pointers to
        // them and to the window.
        registry.setPlacement(placement);
    }
    ~BareField() {
        // The destructor's body runs before any member is destroyed, so what the manager frees
        // goes while the window, the area and the registry still exist.
        manager.freeAll();
        FreeManager = nullptr;
    }

    TFreeManager manager;
    MasterPictures masters;
    QWidget window;
    TFieldView* area = nullptr;
    TImageItem* fieldImage = nullptr;
    // Built from masters, so it has to be declared after it. Being last, it is also destroyed
    // first, before the window its placement points to.
    FigureRegistry registry;
};

} // namespace

class FigureRegistryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The signal spies store arguments as QVariants, so the pointer type must be known to the
    // meta-type system before reportsChanges reads it back.
    void initTestCase() { qRegisterMetaType<TFieldFigure*>(); }
    void snapshotRestoresEveryKindAndStep();
    void restoredFigureShowsWhatATurnedOneShows_data();
    void restoredFigureShowsWhatATurnedOneShows();
    void snapshotIsInFieldCoordinates();
    void restoreRefusesWhatItCannotPlace();
    void reportsChanges();
    void mirrorsWithoutAWindow();
};

void FigureRegistryTest::snapshotRestoresEveryKindAndStep() {
    BareField original;
    int x = 60;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (quint8 step = 0; step < 8; ++step) {
            // The centres are spread over the visible area: x stays within 50 to 749 and y within
            // 100 to 380. The first figure, with x = 60, lands at 110 and the next at 147.
            TFieldFigure* figure = original.registry.addKind(QString::fromLatin1(kind.code),
                                                             QPoint(x % 700 + 50, 100 + step * 40));
            figure->rotationStep(step);
            x += 37;
        }
    }
    const LayoutSnapshot saved = original.registry.snapshot();
    // 18 kinds in 8 steps are 144 figures, so FigureRegistry::maxFigures must not fall below that.
    // A kind added to the catalogue changes this number.
    QCOMPARE(int(saved.size()), 18 * 8);

    // Restored on a field scrolled elsewhere: same codes, boxes and steps,
    // in the same order.
    BareField copy;
    copy.area->setScrollX(0);
    copy.area->setScrollY(0);
    for (const LayoutFigure& figure : saved) {
        copy.registry.restore(figure);
    }
    // The order counts as well as the contents, because the snapshots are compared entry by entry.
    QCOMPARE(copy.registry.snapshot(), saved);
}

void FigureRegistryTest::restoredFigureShowsWhatATurnedOneShows_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("step");
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (int step = 0; step < 8; ++step) {
            QTest::addRow("%s at %d", kind.code, step) << QString::fromLatin1(kind.code) << step;
        }
    }
}

// A restored figure takes the picture the build made; it must be, byte for
// byte, what the picture routines make at run time and what a figure placed
// and turned step by step shows.
void FigureRegistryTest::restoredFigureShowsWhatATurnedOneShows() {
    QFETCH(QString, code);
    QFETCH(int, step);
    // Used without a check: the codes come from the catalogue itself, so each has a kind.
    const FigureKind& kind = *FigureCatalogue::kindForCode(code);
    BareField field;
    const std::optional<TPNGObject> prebuilt = ShownFigurePictures::prebuilt(kind, quint8(step));
    // Stops the row here when there is no picture, since the lines below use the optional's
    // content.
    QVERIFY2(prebuilt.has_value(), "the build made no picture for this kind and step");
    QVERIFY(*prebuilt == ShownFigurePictures::made(kind, quint8(step), field.masters));

    TFieldFigure* turned = field.registry.addKind(code, QPoint(300, 300));
    // Turned by single steps, up to seven of them, so that a difference building up from one turn
    // to the next would show against the picture made for the step directly.
    for (int i = 0; i < step; ++i) {
        turned->rotateBy(1);
    }
    // Restored from the turned figure's own entry, so both lie in the same box at the same step
    // and must agree in picture, shown image and entry.
    TFieldFigure* restored = field.registry.restore(field.registry.entryOf(turned));
    QVERIFY(turned->imageControl()->picture() == *prebuilt);
    QVERIFY(restored->imageControl()->picture() == *prebuilt);
    QCOMPARE(restored->imageControl()->shownImage(), turned->imageControl()->shownImage());
    QCOMPARE(field.registry.entryOf(restored), field.registry.entryOf(turned));
}

void FigureRegistryTest::snapshotIsInFieldCoordinates() {
    BareField field;
    TFieldFigure* figure = field.registry.addKind(QStringLiteral("SD"), QPoint(400, 250));
    // The point given is the figure's middle, in the view's coordinates. Half of 39 is 19 in whole
    // numbers, so the left edge is at 381.
    QCOMPARE(figure->figureLeft(), 400 - 39 / 2);
    const LayoutSnapshot snapshot = field.registry.snapshot();
    QCOMPARE(int(snapshot.size()), 1);
    QCOMPARE(snapshot.front().code, QStringLiteral("SD"));
    // The scroll offset is added to the place in the view: 120 + 381 = 501 across and 200 + 231 =
    // 431 down.
    QCOMPARE(snapshot.front().box, QRect(120 + 400 - 19, 200 + 250 - 19, 39, 39));
    QCOMPARE(int(snapshot.front().step), 0);
}

void FigureRegistryTest::restoreRefusesWhatItCannotPlace() {
    BareField field;
    QVERIFY_THROWS_EXCEPTION(
        std::exception, field.registry.restore({QStringLiteral("Zz"), QRect(100, 100, 40, 40), 0}));
    // The refusal must come before anything is added, so a failed restore leaves the registry as
    // it was.
    QCOMPARE(field.registry.count(), 0);
    for (int i = 0; i < FigureRegistry::maxFigures; ++i) {
        // The same box every time: figures may lie on top of each other, and only their number is
        // limited.
        field.registry.restore({QStringLiteral("Tr"), QRect(100, 100, 29, 29), 0});
    }
    QVERIFY_THROWS_EXCEPTION(
        std::exception, field.registry.restore({QStringLiteral("Tr"), QRect(100, 100, 29, 29), 0}));
    QCOMPARE(field.registry.count(), FigureRegistry::maxFigures);
}

void FigureRegistryTest::reportsChanges() {
    BareField field;
    // The spies have to be connected before the first figure is added, or the early signals would
    // be missed.
    QSignalSpy added(&field.registry, &FigureRegistry::figureAdded);
    QSignalSpy removed(&field.registry, &FigureRegistry::figureRemoved);
    QSignalSpy turned(&field.registry, &FigureRegistry::figureTurned);
    QSignalSpy moved(&field.registry, &FigureRegistry::figuresMoved);
    QSignalSpy counts(&field.registry, &FigureRegistry::countChanged);

    TFieldFigure* first = field.registry.addKind(QStringLiteral("Br"), QPoint(300, 200));
    TFieldFigure* second = field.registry.addKind(QStringLiteral("C"), QPoint(500, 200));
    QCOMPARE(added.count(), 2);
    // countChanged carries the new total, not the difference.
    QCOMPARE(counts.last().at(0).toInt(), 2);

    first->rotateBtnClick();
    QCOMPARE(turned.count(), 1);
    QCOMPARE(turned.last().at(0).value<TFieldFigure*>(), first);

    // A drag: the registry learns the box from before the first move.
    const QRect before = field.registry.fieldBox(second);
    second->imageMouseDown(Qt::LeftButton, 5, 5);
    // The press is given within the picture, but the moves are screen positions, so points in the
    // window are mapped to global ones first.
    const QPoint origin = field.window.mapToGlobal(QPoint(0, 0));
    second->imageMouseMove(origin + QPoint(480, 230));
    second->imageMouseMove(origin + QPoint(490, 240));
    second->imageMouseUp(Qt::LeftButton);
    // Two moves and a release make one signal: a drag is reported as a whole.
    QCOMPARE(moved.count(), 1);
    // Each entry pairs an identity with the box the figure came from. Where it went is not in the
    // signal and is read from the registry.
    const auto from = moved.last().at(0).value<QList<QPair<FigureId, QRect>>>();
    QCOMPARE(from, (QList<QPair<FigureId, QRect>>{{field.registry.idOf(second), before}}));
    QVERIFY(field.registry.fieldBox(second) != before);

    // A press and release without moving is no move.
    second->imageMouseDown(Qt::LeftButton, 5, 5);
    second->imageMouseUp(Qt::LeftButton);
    QCOMPARE(moved.count(), 1);

    // After this the test no longer touches first, and the list must hold second alone.
    first->deleteBtnClick();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(field.registry.figures(), QList<TFieldFigure*>{second});
    QCOMPARE(counts.last().at(0).toInt(), 1);

    field.registry.clear();
    QCOMPARE(field.registry.count(), 0);
    QCOMPARE(counts.last().at(0).toInt(), 0);
}

void FigureRegistryTest::mirrorsWithoutAWindow() {
    BareField field;
    // SB at field x = 100 (viewport -20): its copy lands at 1163.
    field.registry.restore({QStringLiteral("SB"), QRect(100, 300, 72, 72), 0});
    // Lies right of the mirror axis at 667.5, so it is neither copied nor removed.
    field.registry.restore({QStringLiteral("Tr"), QRect(900, 300, 29, 29), 0});
    int pauses = 0;
    field.registry.mirrorLeftHalf([&pauses] { ++pauses; });
    // The callback ran once for the one figure copied.
    QCOMPARE(pauses, 1);
    const LayoutSnapshot after = field.registry.snapshot();
    QCOMPARE(int(after.size()), 3);
    // The copy is added at the end, behind the two restored figures. Its left edge is 1335 - 100 -
    // 72 = 1163, while its height on the field, size and step stay the same.
    QCOMPARE(after.at(2), (LayoutFigure{QStringLiteral("SB"), QRect(1163, 300, 72, 72), 0}));
}

// BareField opens a real QWidget, so an application object has to exist before the tests run.
QTEST_MAIN(FigureRegistryTest)
#include "tst_figureregistry.moc"
