// The field's symmetry as plain data: which figures are twins across the
// centre line, and which mirror images are still missing.
#include "layout/SymmetryTwins.h"

#include <QTest>

namespace {

constexpr QSize kField{1300, 1051};
constexpr QMargins kPlayingArea{53, 50, 18, 19};

std::vector<PlacedFigure> placed(const LayoutSnapshot& figures) {
    std::vector<PlacedFigure> result;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        result.push_back({FigureId(i + 1), int(i), figures.at(i)});
    }
    return result;
}

} // namespace

class SymmetryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mirrorImages_data();
    void mirrorImages();
    void twinsAreFoundFromPositions();
    void missingTwinsAreOnlyThoseOfTheLeftHalf();
};

void SymmetryTest::mirrorImages_data() {
    QTest::addColumn<LayoutFigure>("figure");
    QTest::addColumn<LayoutFigure>("twin");
    QTest::addColumn<bool>("onTheLine");
    QTest::addColumn<bool>("middleOnTheLine");
    // The line is x = 667.5: a box from x to x + w lands at 1335 - x - w.
    QTest::newRow("unturned beam")
        << LayoutFigure{QStringLiteral("SB"), QRect(100, 300, 72, 72), 0}
        << LayoutFigure{QStringLiteral("SB"), QRect(1163, 300, 72, 72), 0} << false << false;
    QTest::newRow("turned brick, turn mirrored")
        << LayoutFigure{QStringLiteral("Br"), QRect(200, 400, 96, 96), 1}
        << LayoutFigure{QStringLiteral("Br"), QRect(1039, 400, 96, 96), 7} << false << false;
    QTest::newRow("elbow at step 0 mirrors to step 6")
        << LayoutFigure{QStringLiteral("E"), QRect(500, 100, 73, 73), 0}
        << LayoutFigure{QStringLiteral("E"), QRect(762, 100, 73, 73), 6} << false << false;
    QTest::newRow("just left of the line")
        << LayoutFigure{QStringLiteral("C"), QRect(631, 500, 36, 36), 0}
        << LayoutFigure{QStringLiteral("C"), QRect(668, 500, 36, 36), 0} << false << false;
    QTest::newRow("touching the line")
        << LayoutFigure{QStringLiteral("C"), QRect(632, 500, 36, 36), 0}
        << LayoutFigure{QStringLiteral("C"), QRect(667, 500, 36, 36), 0} << true << false;
    QTest::newRow("across the line")
        << LayoutFigure{QStringLiteral("GM"), QRect(584, 500, 168, 168), 2}
        << LayoutFigure{QStringLiteral("GM"), QRect(583, 500, 168, 168), 6} << true << true;
    // An odd width can be exactly on the line, and a pixel off is off it.
    QTest::newRow("on the line exactly")
        << LayoutFigure{QStringLiteral("MD"), QRect(637, 300, 61, 61), 0}
        << LayoutFigure{QStringLiteral("MD"), QRect(637, 300, 61, 61), 0} << true << true;
    QTest::newRow("a pixel off the line")
        << LayoutFigure{QStringLiteral("MD"), QRect(638, 300, 61, 61), 0}
        << LayoutFigure{QStringLiteral("MD"), QRect(636, 300, 61, 61), 0} << true << false;
}

void SymmetryTest::mirrorImages() {
    QFETCH(LayoutFigure, figure);
    QFETCH(LayoutFigure, twin);
    QFETCH(bool, onTheLine);
    QFETCH(bool, middleOnTheLine);
    const SymmetryTwins symmetry(kField, kPlayingArea);
    QCOMPARE(symmetry.axis(), 668);
    QCOMPARE(symmetry.mirrored(figure), twin);
    QCOMPARE(symmetry.mirrored(twin), figure);
    QCOMPARE(symmetry.crossesLine(figure.box), onTheLine);
    QCOMPARE(symmetry.isOnLine(figure.box), middleOnTheLine);
    // A box and its mirror image lie as far apart as its middle is off
    // the line, on the other side.
    QCOMPARE(symmetry.lineOffset(twin.box), -symmetry.lineOffset(figure.box));
    QCOMPARE(figure.box.left() - twin.box.left(), symmetry.lineOffset(figure.box));
}

void SymmetryTest::twinsAreFoundFromPositions() {
    const SymmetryTwins symmetry(kField, kPlayingArea);
    const LayoutFigure brick{QStringLiteral("Br"), QRect(200, 400, 96, 96), 1};
    const LayoutFigure centre{QStringLiteral("GM"), QRect(584, 500, 168, 168), 2};
    const LayoutSnapshot figures{
        brick,
        symmetry.mirrored(brick),
        centre,
        // Two alike on the left, one mirror image on the right: one pair.
        {QStringLiteral("C"), QRect(100, 800, 36, 36), 0},
        {QStringLiteral("C"), QRect(100, 800, 36, 36), 0},
        {QStringLiteral("C"), QRect(1199, 800, 36, 36), 0},
        // Almost a twin: a pixel off, or the turn not mirrored.
        {QStringLiteral("SB"), QRect(100, 300, 72, 72), 0},
        {QStringLiteral("SB"), QRect(1164, 300, 72, 72), 0},
        {QStringLiteral("Br"), QRect(300, 600, 96, 96), 1},
        {QStringLiteral("Br"), QRect(939, 600, 96, 96), 1},
        // Overlapping across the line, mirror images of each other: a pair
        // that parts or meets there.
        {QStringLiteral("GM"), QRect(600, 100, 168, 168), 0},
        {QStringLiteral("GM"), QRect(567, 100, 168, 168), 0},
        // Across the line with no mirror image: its own twin.
        {QStringLiteral("X"), QRect(580, 800, 209, 209), 0},
    };
    const QHash<FigureId, FigureId> twins = symmetry.twins(placed(figures));
    const QHash<FigureId, FigureId> expected{{1, 2}, {2, 1},   {3, 3},   {4, 6},
                                             {6, 4}, {11, 12}, {12, 11}, {13, 13}};
    QCOMPARE(twins, expected);
}

void SymmetryTest::missingTwinsAreOnlyThoseOfTheLeftHalf() {
    const SymmetryTwins symmetry(kField, kPlayingArea);
    const LayoutFigure paired{QStringLiteral("MD"), QRect(150, 150, 61, 61), 0};
    const LayoutFigure lonelyLeft{QStringLiteral("E"), QRect(300, 700, 103, 103), 3};
    const LayoutFigure lonelyRight{QStringLiteral("T"), QRect(900, 200, 40, 40), 0};
    const LayoutFigure onTheLine{QStringLiteral("X"), QRect(563, 400, 209, 209), 1};
    const LayoutSnapshot figures{paired, lonelyLeft, symmetry.mirrored(paired), lonelyRight,
                                 onTheLine};
    QCOMPARE(symmetry.missingTwins(placed(figures)), LayoutSnapshot{symmetry.mirrored(lonelyLeft)});
    // The elbow at step 3 mirrors to step 3 (6 - 3).
    QCOMPARE(symmetry.mirrored(lonelyLeft).step, quint8(3));
    // Of each pair one stays, to be mirrored again.
    QCOMPARE(symmetry.oneOfEachPair(figures),
             (LayoutSnapshot{paired, lonelyLeft, lonelyRight, onTheLine}));
}

QTEST_APPLESS_MAIN(SymmetryTest)
#include "tst_symmetry.moc"
