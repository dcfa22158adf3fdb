// Lining the selection up and spacing it evenly, on a layout with no
// window: each operation on a table of selections against boxes worked out
// by hand from what each bunker shows, as one step undone and redone; with
// symmetry on, the twins following mirrored and the centre line kept; the
// drag limits holding. And what a bunker shows, against its traced outline.
#include "base/ErrorDisplay.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FigureArrangement.h"
#include "layout/FigureCatalogue.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/ShownFigureExtents.h"
#include "layout/ShownFigureFootprints.h"
#include "support/TwinLayout.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <cmath>

using Operation = FigureArrangement::Operation;
Q_DECLARE_METATYPE(Operation)

namespace {

using twinLayout::at;
const SymmetryTwins& kSymmetry = twinLayout::symmetry;

// What each shows of its box, from the pictures (left, top, width, height
// from the box's corner): the cake [1, 4, 39, 33], the brick, a bar across
// its box, [1, 24, 67, 21] and turned upright [24, 1, 20, 67], the tree
// turned by a step [8, 8, 26, 25], the cylinder [2, 2, 33, 33], the elbow
// [2, 2, 70, 70], the giant M turned upright [4, 33, 161, 103].
const LayoutFigure kCake{QStringLiteral("Ck"), QRect(200, 300, 40, 40), 0};
const LayoutFigure kBrick{QStringLiteral("Br"), QRect(300, 420, 68, 68), 0};
const LayoutFigure kTree{QStringLiteral("Tr"), QRect(450, 250, 41, 41), 1};
const LayoutFigure kCylinder{QStringLiteral("C"), QRect(560, 500, 36, 36), 0};
const LayoutSnapshot kFour{kCake, kBrick, kTree, kCylinder};

LayoutFigure movedTo(const LayoutFigure& figure, int left, int top) {
    return at(figure, QPoint(left, top));
}

struct Arranging {
    explicit Arranging(const LayoutSnapshot& figures, bool symmetric)
        : document(TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4)), commands(document),
          arrangement(document, commands,
                      [this](const LayoutFigure& figure) { return extents.of(figure); }) {
        FieldDocument start;
        start.figures = figures;
        start.symmetric = symmetric;
        document.load(start);
    }

    LayoutDocument document;
    FigureCommands commands;
    ShownFigureExtents extents;
    FigureArrangement arrangement;
};

} // namespace

class ArrangementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void operationsOnASelection_data();
    void operationsOnASelection();
    void tooFewSelectedDoNothing_data();
    void tooFewSelectedDoNothing();
    void extentsAreWhatTheBunkerShows();
};

void ArrangementTest::initTestCase() {
    ErrorDisplay::setSink([](const QString& message) { QFAIL(qPrintable(message)); });
}

void ArrangementTest::operationsOnASelection_data() {
    QTest::addColumn<LayoutSnapshot>("start");
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<QList<FigureId>>("selected");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<LayoutSnapshot>("expected");
    QTest::addColumn<QString>("said");

    const QList<FigureId> three{1, 2, 3};
    // Shown from x 201, 301 and 458: to 201.
    QTest::newRow("left edges") << kFour << false << three << Operation::alignLeft
                                << LayoutSnapshot{kCake, movedTo(kBrick, 200, 420),
                                                  movedTo(kTree, 193, 250), kCylinder}
                                << QString();
    // Shown up to x 240, 368 and 484: to 484.
    QTest::newRow("right edges") << kFour << false << three << Operation::alignRight
                                 << LayoutSnapshot{movedTo(kCake, 444, 300),
                                                   movedTo(kBrick, 416, 420), kTree, kCylinder}
                                 << QString();
    // Shown from y 304, 444 and 258: to 258.
    QTest::newRow("tops") << kFour << false << three << Operation::alignTops
                          << LayoutSnapshot{movedTo(kCake, 200, 254), movedTo(kBrick, 300, 234),
                                            kTree, kCylinder}
                          << QString();
    // Shown up to y 337, 465 and 283: to 465.
    QTest::newRow("bottoms") << kFour << false << three << Operation::alignBottoms
                             << LayoutSnapshot{movedTo(kCake, 200, 428), kBrick,
                                               movedTo(kTree, 450, 432), kCylinder}
                             << QString();
    // Boxes from x 200 to 491, their middle 345.5; centres 220, 334 and
    // 470.5 move by 125.5, 11.5 and -125, to the nearest pixel (half up).
    QTest::newRow("centres") << kFour << false << three << Operation::alignCentres
                             << LayoutSnapshot{movedTo(kCake, 326, 300), movedTo(kBrick, 312, 420),
                                               movedTo(kTree, 325, 250), kCylinder}
                             << QString();
    // Boxes from y 250 to 488, their middle 369; centres 320, 454, 270.5.
    QTest::newRow("middles") << kFour << false << three << Operation::alignMiddles
                             << LayoutSnapshot{movedTo(kCake, 200, 349), movedTo(kBrick, 300, 335),
                                               movedTo(kTree, 450, 349), kCylinder}
                             << QString();
    // Centres along 220, 334, 470.5 and 578: the ends stay, the two between
    // go to 339.33 and 458.67.
    QTest::newRow("spread along") << kFour << false << QList<FigureId>{1, 2, 3, 4}
                                  << Operation::spreadAlong
                                  << LayoutSnapshot{kCake, movedTo(kBrick, 305, 420),
                                                    movedTo(kTree, 438, 250), kCylinder}
                                  << QString();
    // Centres across, in their order: the tree 270.5, the cake 320, the
    // brick 454, the cylinder 518; the steps 82.5 each.
    QTest::newRow("spread across")
        << kFour << false << QList<FigureId>{1, 2, 3, 4} << Operation::spreadAcross
        << LayoutSnapshot{movedTo(kCake, 200, 333), movedTo(kBrick, 300, 402), kTree, kCylinder}
        << QString();
    // A cake at the left limit shows from x 54; the upright brick would
    // need its box at 30 to show from there: the line goes to where the
    // brick can reach, 53 + 24 = 77, and the cake follows.
    const LayoutFigure cakeAtTheEdge = movedTo(kCake, 53, 300);
    const LayoutFigure uprightBrick{QStringLiteral("Br"), QRect(300, 420, 68, 68), 2};
    QTest::newRow("the line kept off the edge")
        << LayoutSnapshot{cakeAtTheEdge, uprightBrick, kTree} << false << three
        << Operation::alignLeft
        << LayoutSnapshot{movedTo(cakeAtTheEdge, 76, 300), movedTo(uprightBrick, 53, 420),
                          movedTo(kTree, 69, 250)}
        << QStringLiteral("Фигуры выровнены по ближайшей линии, до которой все достают, не "
                          "заходя за край поля.");
    // No line suits a giant M taller than the free height (it cannot move
    // across, and shows from y 54) and the brick, which shows no higher
    // than 24 below its box's top at 50: the brick stops at its limit.
    const LayoutFigure tallM{QStringLiteral("GM"), QRect(300, 50, 168, 1000), 0};
    QTest::newRow("stopped by the edge")
        << LayoutSnapshot{tallM, kBrick} << false << QList<FigureId>{1, 2} << Operation::alignTops
        << LayoutSnapshot{tallM, movedTo(kBrick, 300, 50)}
        << QStringLiteral("Часть фигур остановилась у края поля.");
    QTest::newRow("already so") << LayoutSnapshot{kCake, movedTo(kBrick, 200, 420)} << false
                                << QList<FigureId>{1, 2} << Operation::alignLeft
                                << LayoutSnapshot{kCake, movedTo(kBrick, 200, 420)}
                                << QStringLiteral("Фигуры уже выровнены.");

    // With symmetry: the twin layout's bricks (1, 2), elbows (3, 4), the
    // giant M on the centre line (5) and the lonely temple (6).
    const LayoutSnapshot& twins = twinLayout::figures;
    const LayoutFigure& elbow = twinLayout::elbow;
    const auto pairedWith = [&](LayoutSnapshot figures, int index, const LayoutFigure& leader) {
        figures[std::size_t(index)] = leader;
        figures[std::size_t(index + 1)] = kSymmetry.mirrored(leader);
        return figures;
    };
    // The brick shows from y 324, the elbow from 602; the elbow's twin
    // follows it.
    QTest::newRow("tops, twins follow")
        << twins << true << QList<FigureId>{1, 3} << Operation::alignTops
        << pairedWith(twins, 2, movedTo(elbow, 300, 322)) << QString();
    // Both pairs selected: the left ones lead (the brick shows from x 201,
    // the elbow from 302) and the right ones stay their mirror images.
    QTest::newRow("left edges of two pairs")
        << twins << true << QList<FigureId>{2, 4, 1, 3} << Operation::alignLeft
        << pairedWith(twins, 2, movedTo(elbow, 199, 600)) << QString();
    // A pair alone is one figure.
    QTest::newRow("a pair alone")
        << twins << true << QList<FigureId>{1, 2} << Operation::alignCentres << twins
        << QStringLiteral("С симметрией фигура и её пара считаются одной: выравнивать здесь "
                          "нечего.");
    // The giant M keeps to the centre line along the field...
    QTest::newRow("left edges beside the centre line")
        << twins << true << QList<FigureId>{5, 1, 3} << Operation::alignLeft
        << pairedWith(twins, 2, movedTo(elbow, 199, 600))
        << QStringLiteral("Фигуры на центральной линии остались на ней: с симметрией они "
                          "сдвигаются только вдоль неё.");
    // ...and moves along it: it shows from y 733, the brick from 324.
    LayoutSnapshot mOnTop = twins;
    mOnTop[4] = movedTo(twinLayout::centre, 584, 291);
    QTest::newRow("tops with the centre line")
        << twins << true << QList<FigureId>{5, 1} << Operation::alignTops << mOnTop << QString();
    // The brick's centre 234, the elbow's 336.5, the temple's (right half,
    // alone) 920: the elbow to 577, its twin mirrored.
    QTest::newRow("spread along, twins follow")
        << twins << true << QList<FigureId>{1, 3, 6} << Operation::spreadAlong
        << pairedWith(twins, 2, movedTo(elbow, 541, 600)) << QString();
}

void ArrangementTest::operationsOnASelection() {
    QFETCH(LayoutSnapshot, start);
    QFETCH(bool, symmetric);
    QFETCH(QList<FigureId>, selected);
    QFETCH(Operation, operation);
    QFETCH(LayoutSnapshot, expected);
    QFETCH(QString, said);
    Arranging layout(start, symmetric);
    layout.document.selection().set(selected);
    const LayoutModel& model = layout.document.model();
    QSignalSpy refusals(&layout.arrangement, &FigureArrangement::refused);
    QVERIFY(layout.arrangement.canArrange(operation));

    layout.arrangement.arrange(operation);
    QCOMPARE(model.snapshot(), expected);
    QCOMPARE(refusals.isEmpty() ? QString() : refusals.constFirst().constFirst().toString(), said);
    QUndoStack& history = layout.document.undoStack();
    if (expected == start) {
        QCOMPARE(history.count(), 0);
        return;
    }
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.text(0), FigureArrangement::stepText(operation));
    if (symmetric) {
        QCOMPARE(kSymmetry.missingTwins(model.placedFigures()), LayoutSnapshot{});
    }
    // The selection stays as it was, to go on lining it up.
    QCOMPARE(layout.document.selection().size(), selected.size());
    history.undo();
    QCOMPARE(model.snapshot(), start);
    history.redo();
    QCOMPARE(model.snapshot(), expected);
}

void ArrangementTest::tooFewSelectedDoNothing_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("selected");
    QTest::newRow("one to line up") << Operation::alignLeft << 1;
    QTest::newRow("one to centre") << Operation::alignMiddles << 1;
    QTest::newRow("two to spread along") << Operation::spreadAlong << 2;
    QTest::newRow("two to spread across") << Operation::spreadAcross << 2;
}

void ArrangementTest::tooFewSelectedDoNothing() {
    QFETCH(Operation, operation);
    QFETCH(int, selected);
    Arranging layout(kFour, false);
    QList<FigureId> ids;
    for (FigureId id = 1; id <= FigureId(selected); ++id) {
        ids.append(id);
    }
    layout.document.selection().set(ids);
    QVERIFY(!layout.arrangement.canArrange(operation));
    layout.arrangement.arrange(operation);
    QCOMPARE(layout.document.model().snapshot(), kFour);
    QCOMPARE(layout.document.undoStack().count(), 0);
    layout.document.selection().set({1, 2, 3});
    QVERIFY(layout.arrangement.canArrange(operation));
}

// Every kind at every turn: the rectangle of what it shows is the one
// around its traced outline, which keeps within the tracer's tolerance of
// the opaque pixels' edges.
void ArrangementTest::extentsAreWhatTheBunkerShows() {
    ShownFigureExtents extents;
    ShownFigureFootprints footprints;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        const QString code = QString::fromLatin1(kind.code);
        for (quint8 step = 0; step < figureStepsPerTurn; ++step) {
            const int side = figureBoxSide(kind.size, step);
            const QRect box(300, 400, side, side);
            const QRect shown = extents.of({code, box, step});
            const QRectF traced = footprints.outline(code, step, box.topLeft()).boundingRect();
            const QString where = QStringLiteral("%1 at step %2").arg(code).arg(step);
            QVERIFY2(box.contains(shown), qPrintable(where));
            QVERIFY2(std::abs(shown.left() - traced.left()) <= 1, qPrintable(where));
            QVERIFY2(std::abs(shown.top() - traced.top()) <= 1, qPrintable(where));
            QVERIFY2(std::abs(shown.right() + 1 - traced.right()) <= 1, qPrintable(where));
            QVERIFY2(std::abs(shown.bottom() + 1 - traced.bottom()) <= 1, qPrintable(where));
        }
    }
    // An unknown kind shows its whole box.
    const QRect box(10, 20, 30, 30);
    QCOMPARE(extents.of({QStringLiteral("??"), box, 0}), box);
}

QTEST_MAIN(ArrangementTest)
#include "tst_arrangement.moc"
