// What an eye sees: hand-computed scenes (a shadow's area from its geometry,
// low bunkers, one bunker hiding another, an eye against a bunker or on the
// area's edge, edges in line with the eye, touching bunkers), random scenes
// and the full layout against a brute-force check of every line of sight,
// and hostile outlines that must still give finite answers.
#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/EyeHeight.h"
#include "layout/sight/SightGeometry.h"
#include "layout/sight/SightScene.h"
#include "support/SegmentCrossing.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using qv::sight::PlayingArea;
using qv::sight::SightFigure;
using qv::sight::SightResult;
using qv::sight::SightScene;
namespace geometry = qv::sight::geometry;

namespace {

// 100 x 100 pixels for a 100 x 100 m field: a pixel is a metre both ways.
const PlayingArea kSquareMetres(QRectF(0, 0, 100, 100), 100, 100);

QPolygonF box(const QRectF& rect) {
    return QPolygonF{rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
}

std::vector<SightFigure> boxes(const QList<QRectF>& rects, const QList<double>& heights) {
    std::vector<SightFigure> figures;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        figures.push_back({QStringLiteral("Br"), box(rects.at(i)), heights.at(i)});
    }
    return figures;
}

double shadowArea(const SightResult& result) {
    double area = 0;
    for (const QPolygonF& shadow : result.shadows) {
        area += std::abs(geometry::signedArea(shadow));
    }
    return area;
}

// The reference: the eye sees p when the straight line to it crosses no
// blocking outline and p is not inside a blocking footprint. Points on or
// next to an outline are left undecided.
std::optional<bool> seenByBruteForce(const SightScene& scene, const SightResult& result,
                                     QPointF p) {
    for (std::size_t i = 0; i < scene.figures().size(); ++i) {
        if (!result.figures[i].blocks) {
            continue;
        }
        const QPolygonF& outline = scene.figures()[i].outline;
        if (geometry::distanceToOutline(outline, p) < 1e-3) {
            return std::nullopt;
        }
        if (geometry::contains(outline, p)) {
            return false;
        }
        for (qsizetype j = 0; j < outline.size(); ++j) {
            if (crossesProperly(result.eye, p, outline.at(j),
                                outline.at((j + 1) % outline.size()))) {
                return false;
            }
        }
    }
    return true;
}

// Every sample point of the area is in the visible region when the eye
// sees it, and in exactly one shadow when it does not.
void checkAgainstBruteForce(const SightScene& scene, const SightResult& result, int along,
                            int across) {
    const QRectF& rect = scene.area().rect();
    int decided = 0;
    for (int i = 0; i < along; ++i) {
        for (int j = 0; j < across; ++j) {
            // Off any round number, so that no sample lies on a line of
            // sight through a corner by construction.
            const QPointF p(rect.left() + rect.width() * (i + 0.4142) / along,
                            rect.top() + rect.height() * (j + 0.5772) / across);
            const std::optional<bool> seen = seenByBruteForce(scene, result, p);
            if (!seen || geometry::distanceToOutline(result.visible, p) < 1e-6) {
                continue;
            }
            ++decided;
            const bool inVisible = geometry::contains(result.visible, p);
            int inShadows = 0;
            for (const QPolygonF& shadow : result.shadows) {
                inShadows += geometry::contains(shadow, p) ? 1 : 0;
            }
            const QString where = QStringLiteral("(%1, %2) from (%3, %4)")
                                      .arg(p.x())
                                      .arg(p.y())
                                      .arg(result.eye.x())
                                      .arg(result.eye.y());
            QVERIFY2(inVisible == *seen, qPrintable(where + QStringLiteral(": visible region")));
            QVERIFY2(inShadows == (*seen ? 0 : 1), qPrintable(where + QStringLiteral(": shadows")));
        }
    }
    QVERIFY(decided > along * across / 2);
}

// Each outline's visible share against points sampled along every edge.
void checkOutlinesAgainstBruteForce(const SightScene& scene, const SightResult& result) {
    constexpr int kSamples = 200;
    for (std::size_t i = 0; i < scene.figures().size(); ++i) {
        const QPolygonF& outline = scene.figures()[i].outline;
        double total = 0;
        double seen = 0;
        int undecided = 0;
        for (qsizetype j = 0; j < outline.size(); ++j) {
            const QPointF a = outline.at(j);
            const QPointF b = outline.at((j + 1) % outline.size());
            const double metres = scene.area().distanceMetres(a, b);
            total += metres;
            for (int k = 0; k < kSamples; ++k) {
                const QPointF p = a + (b - a) * ((k + 0.5) / kSamples);
                // Seen when no blocking outline but its own is crossed, and
                // its own only if it blocks: then the edge must face the eye.
                bool hidden = !scene.area().rect().contains(p);
                for (std::size_t other = 0; other < scene.figures().size() && !hidden; ++other) {
                    if (!result.figures[other].blocks) {
                        continue;
                    }
                    const QPolygonF& walls = scene.figures()[other].outline;
                    if (other != i && geometry::contains(walls, p)) {
                        hidden = geometry::distanceToOutline(walls, p) > 1e-6;
                    }
                    for (qsizetype w = 0; w < walls.size() && !hidden; ++w) {
                        // Not the edge p lies on: rounding puts p to either side of it.
                        hidden = !(other == i && w == j) &&
                                 crossesProperly(result.eye, p, walls.at(w),
                                                 walls.at((w + 1) % walls.size()));
                    }
                }
                if (!hidden && result.figures[i].blocks) {
                    // The line from the eye must reach p from outside.
                    const QPointF before =
                        p + (result.eye - p) * (1e-6 / geometry::length(result.eye - p));
                    hidden = geometry::contains(outline, before);
                    undecided += geometry::distanceToOutline(outline, before) < 1e-7 ? 1 : 0;
                }
                seen += hidden ? 0 : metres / kSamples;
            }
        }
        const double share = total > 0 ? seen / total : 0;
        const double tolerance = 0.03 + double(undecided) / (kSamples * outline.size());
        QVERIFY2(std::abs(result.figures[i].visibleShare - share) <= tolerance,
                 qPrintable(QStringLiteral("figure %1: share %2, sampled %3")
                                .arg(i)
                                .arg(result.figures[i].visibleShare)
                                .arg(share)));
    }
}

void checkWhole(const SightScene& scene, const SightResult& result) {
    const QRectF& rect = scene.area().rect();
    const double whole = rect.width() * rect.height();
    const double visible = std::abs(geometry::signedArea(result.visible));
    QVERIFY2(std::abs(visible + shadowArea(result) - whole) <= 1e-6 * whole,
             qPrintable(QStringLiteral("%1 + %2").arg(visible).arg(shadowArea(result))));
    QVERIFY(result.visibleShare >= 0 && result.visibleShare <= 1);
    QCOMPARE(result.figures.size(), scene.figures().size());
    for (const qv::sight::FigureSight& figure : result.figures) {
        QVERIFY(figure.visibleShare >= 0 && figure.visibleShare <= 1);
        QCOMPARE(figure.seen, figure.visibleShare > 0);
    }
    // Every shadow turns the same way, so that one path shades them all.
    for (const QPolygonF& shadow : result.shadows) {
        QVERIFY(geometry::signedArea(shadow) <= 0);
    }
}

// 512 figures of every kind at every step, crowded over the playing area
// so that many overlap.
LayoutSnapshot crowdedLayout() {
    LayoutSnapshot figures;
    for (int i = 0; i < 512; ++i) {
        const FigureKind& kind = FigureCatalogue::kinds().at(std::size_t(i % 18));
        const int step = i / 18 % 8;
        const int side = figureBoxSide(kind.size, step);
        figures.push_back({QString::fromLatin1(kind.code),
                           QRect(53 + i * 89 % 1100, 50 + i * 61 % 850, side, side), quint8(step)});
    }
    return figures;
}

QPolygonF randomOutline(QRandomGenerator& random, const QRectF& area) {
    const QPointF centre(area.left() + random.bounded(area.width()),
                         area.top() + random.bounded(area.height()));
    const double size = 3 + random.bounded(12.0);
    const double turn = random.bounded(M_PI);
    QPolygonF shape;
    switch (random.bounded(3)) {
    case 0: // a rectangle
        shape = QPolygonF{{-1, -0.4}, {1, -0.4}, {1, 0.4}, {-1, 0.4}};
        break;
    case 1: // a triangle
        shape = QPolygonF{{-1, -0.6}, {1, -0.6}, {0, 1}};
        break;
    default: // an elbow, not convex
        shape = QPolygonF{{-1, -1}, {1, -1}, {1, 1}, {0.4, 1}, {0.4, -0.4}, {-1, -0.4}};
        break;
    }
    QPolygonF outline;
    for (const QPointF& point : shape) {
        outline.append(centre + QPointF(std::cos(turn) * point.x() - std::sin(turn) * point.y(),
                                        std::sin(turn) * point.x() + std::cos(turn) * point.y()) *
                                    size);
    }
    return outline;
}

} // namespace

class LineOfSightTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handComputedScenes_data();
    void handComputedScenes();
    void eyeHeightsDecideWhatBlocks_data();
    void eyeHeightsDecideWhatBlocks();
    void randomScenesMatchEveryLineOfSight_data();
    void randomScenesMatchEveryLineOfSight();
    void fullLayoutMatchesEveryLineOfSight();
    void hostileOutlinesGiveFiniteAnswers_data();
    void hostileOutlinesGiveFiniteAnswers();
    void aPlayingAreaOfNothingStillAnswers();
    void anEyeWithNoWayOutSeesOverTheBunkers();
};

void LineOfSightTest::handComputedScenes_data() {
    QTest::addColumn<QList<QRectF>>("rects");
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<QPointF>("eye");
    QTest::addColumn<QPointF>("eyeUsed");
    QTest::addColumn<double>("visibleArea");
    QTest::addColumn<QList<double>>("shares");
    QTest::addColumn<double>("tolerance");
    const double eye = qv::sight::standingEyeHeight;

    // From (50, 10) the front edge y = 40 hides the trapezoid out to the far
    // side: rays through (40, 40) and (60, 40) reach y = 100 at x = 20 and
    // 80, (20 + 60) / 2 * 60 = 2400. Only the front edge, 20 of 80, is seen.
    QTest::newRow("one tall bunker casts its shadow")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{1.8} << QPointF(50, 10)
        << QPointF(50, 10) << 7600.0 << QList<double>{0.25} << 1e-6;
    QTest::newRow("a bunker as high as the eye blocks")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{eye} << QPointF(50, 10)
        << QPointF(50, 10) << 7600.0 << QList<double>{0.25} << 1e-6;
    QTest::newRow("a low bunker hides nothing and is seen all round")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{0.9} << QPointF(50, 10)
        << QPointF(50, 10) << 10000.0 << QList<double>{1.0} << 1e-6;
    // The front wall's shadow: rays through (40, 30) and (60, 30) reach
    // x = 5 and 95, (20 + 90) / 2 * 70 = 3850; the one behind lies inside
    // it (x 20 .. 80 at y = 70).
    QTest::newRow("one bunker hides another")
        << QList<QRectF>{{40, 30, 20, 10}, {45, 70, 10, 10}} << QList<double>{1.8, 1.8}
        << QPointF(50, 10) << QPointF(50, 10) << 6150.0 << QList<double>{20.0 / 60, 0.0} << 1e-6;
    // The low bunker in front hides nothing; the tall one behind casts
    // (20 + 30) / 2 * 30 = 750 from its edge at y = 70.
    QTest::newRow("a tall bunker is seen over a low one")
        << QList<QRectF>{{40, 30, 20, 10}, {40, 70, 20, 10}} << QList<double>{0.9, 1.8}
        << QPointF(50, 10) << QPointF(50, 10) << 9250.0 << QList<double>{1.0, 20.0 / 60} << 1e-6;
    // Against the middle of the top edge everything beyond the edge's line
    // is hidden: the strip above it, 100 x 40, is seen.
    QTest::newRow("an eye touching a bunker")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{1.8} << QPointF(50, 40)
        << QPointF(50, 40) << 4000.0 << QList<double>{0.25} << 0.05;
    QTest::newRow("an eye inside a bunker stands at its nearest side")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{1.8} << QPointF(50, 42)
        << QPointF(50, 40) << 4000.0 << QList<double>{0.25} << 0.05;
    // On the side two touching bunkers share, 5 below their top edges: the
    // eye goes up to those, not into the other bunker. The shared side is
    // then in line with the eye; each top edge, 10 of 60, is seen.
    QTest::newRow("an eye on the side two touching bunkers share")
        << QList<QRectF>{{40, 40, 10, 20}, {50, 40, 10, 20}} << QList<double>{1.8, 1.8}
        << QPointF(50, 45) << QPointF(50, 40) << 4000.0 << QList<double>{1.0 / 6, 1.0 / 6} << 0.05;
    // Inside both of two overlapping bunkers: out through the nearer of the
    // top and bottom edges (10 away) rather than the sides (17 and 18);
    // the first found, the top. Both top edges, on one line, are seen.
    QTest::newRow("an eye inside two overlapping bunkers")
        << QList<QRectF>{{40, 40, 20, 20}, {55, 40, 20, 20}} << QList<double>{1.8, 1.8}
        << QPointF(57, 50) << QPointF(57, 40) << 4000.0 << QList<double>{0.25, 0.25} << 0.05;
    // The side x = 50 lies in line with the eye: its shadow's left edge is
    // the side's own line; the ray through (60, 40) reaches x = 80:
    // (10 + 30) / 2 * 60 = 1200. The side in line shows no width, so only
    // the front edge, 10 of 60, is seen.
    QTest::newRow("an edge in line with the eye")
        << QList<QRectF>{{50, 40, 10, 20}} << QList<double>{1.8} << QPointF(50, 10)
        << QPointF(50, 10) << 8800.0 << QList<double>{1.0 / 6} << 1e-6;
    // Two halves of the first scene side by side: the same shadow, a front
    // edge of 10 of 60 each, and the shared side in line with the eye.
    QTest::newRow("touching bunkers hide as one")
        << QList<QRectF>{{40, 40, 10, 20}, {50, 40, 10, 20}} << QList<double>{1.8, 1.8}
        << QPointF(50, 10) << QPointF(50, 10) << 7600.0 << QList<double>{1.0 / 6, 1.0 / 6} << 1e-6;
    // Overlapping: their outlines cross; the union [40, 65] x [40, 60] casts
    // rays through (40, 40) and (65, 40) to x = 20 and 95:
    // (25 + 75) / 2 * 60 = 3000. Their front edges lie on one line and both
    // are seen whole; the sides inside the other bunker are not.
    QTest::newRow("overlapping bunkers hide as one")
        << QList<QRectF>{{40, 40, 20, 20}, {45, 40, 20, 20}} << QList<double>{1.8, 1.8}
        << QPointF(50, 10) << QPointF(50, 10) << 7000.0 << QList<double>{0.25, 0.25} << 1e-6;
    // From (50, 0) the rays through (40, 40) and (60, 40) reach x = 25 and
    // 75: (20 + 50) / 2 * 60 = 2100.
    QTest::newRow("an eye on the playing area's edge")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{1.8} << QPointF(50, 0) << QPointF(50, 0)
        << 7900.0 << QList<double>{0.25} << 0.05;
    QTest::newRow("an eye outside the playing area is taken to its edge")
        << QList<QRectF>{{40, 40, 20, 20}} << QList<double>{1.8} << QPointF(50, -30)
        << QPointF(50, 0) << 7900.0 << QList<double>{0.25} << 0.05;
    QTest::newRow("nothing on the field") << QList<QRectF>{} << QList<double>{} << QPointF(30, 70)
                                          << QPointF(30, 70) << 10000.0 << QList<double>{} << 1e-6;
}

void LineOfSightTest::handComputedScenes() {
    QFETCH(QList<QRectF>, rects);
    QFETCH(QList<double>, heights);
    QFETCH(QPointF, eye);
    QFETCH(QPointF, eyeUsed);
    QFETCH(double, visibleArea);
    QFETCH(QList<double>, shares);
    QFETCH(double, tolerance);
    const SightScene scene(kSquareMetres, boxes(rects, heights));
    const SightResult result = scene.look(eye, qv::sight::standingEyeHeight);
    checkWhole(scene, result);
    const double visible = std::abs(geometry::signedArea(result.visible));
    QVERIFY2(std::abs(visible - visibleArea) <= tolerance * 10000,
             qPrintable(QString::number(visible, 'f', 6)));
    QVERIFY2(std::abs(result.visibleShare - visibleArea / 10000) <= tolerance,
             qPrintable(QString::number(result.visibleShare, 'f', 6)));
    QVERIFY2(geometry::length(result.eye - eyeUsed) < 1e-2,
             qPrintable(QStringLiteral("%1, %2").arg(result.eye.x()).arg(result.eye.y())));
    for (qsizetype i = 0; i < shares.size(); ++i) {
        QVERIFY2(std::abs(result.figures[std::size_t(i)].visibleShare - shares.at(i)) <= 1e-6,
                 qPrintable(QStringLiteral("figure %1: %2")
                                .arg(i)
                                .arg(result.figures[std::size_t(i)].visibleShare, 0, 'f', 6)));
        QCOMPARE(result.figures[std::size_t(i)].blocks,
                 heights.at(i) >= qv::sight::standingEyeHeight);
    }
    checkAgainstBruteForce(scene, result, 40, 40);
}

void LineOfSightTest::eyeHeightsDecideWhatBlocks_data() {
    QTest::addColumn<double>("eyeHeight");
    QTest::addColumn<QList<bool>>("blocks");
    QTest::addColumn<double>("visibleArea");
    // Three walls side by side across the line of sight, each casting
    // (10 + 30) / 2 * 60 = 1200 from y = 40 (eye at y = 10): low, medium
    // and tall. One that does not block is seen whole.
    QTest::newRow("standing sees over all but the tall one")
        << qv::sight::standingEyeHeight << QList<bool>{false, false, true} << 10000.0 - 1200;
    QTest::newRow("kneeling sees over the low one")
        << qv::sight::kneelingEyeHeight << QList<bool>{false, true, true} << 10000.0 - 2400;
    QTest::newRow("lying sees over none")
        << qv::sight::lyingEyeHeight << QList<bool>{true, true, true} << 10000.0 - 3600;
}

void LineOfSightTest::eyeHeightsDecideWhatBlocks() {
    QFETCH(double, eyeHeight);
    QFETCH(QList<bool>, blocks);
    QFETCH(double, visibleArea);
    const QList<QRectF> rects{{10, 40, 10, 10}, {45, 40, 10, 10}, {80, 40, 10, 10}};
    const QList<double> heights{0.9, 1.2, 1.8};
    const QList<QPointF> eyes{{15, 10}, {50, 10}, {85, 10}};
    const SightScene scene(kSquareMetres, boxes(rects, heights));
    double hidden = 0;
    for (int i = 0; i < 3; ++i) {
        // Each wall on its own, seen from straight ahead.
        const SightScene alone(kSquareMetres, boxes({rects.at(i)}, {heights.at(i)}));
        const SightResult result = alone.look(eyes.at(i), eyeHeight);
        checkWhole(alone, result);
        QCOMPARE(result.figures[0].blocks, blocks.at(i));
        QVERIFY(std::abs(result.figures[0].visibleShare - (blocks.at(i) ? 0.25 : 1.0)) < 1e-9);
        const double shadow = 10000 - std::abs(geometry::signedArea(result.visible));
        QVERIFY2(std::abs(shadow - (blocks.at(i) ? 1200 : 0)) < 1e-6,
                 qPrintable(QString::number(shadow)));
        hidden += shadow;
        // Among the others the same wall blocks the same.
        QCOMPARE(scene.look(eyes.at(i), eyeHeight).figures[std::size_t(i)].blocks, blocks.at(i));
    }
    QVERIFY(std::abs(10000 - hidden - visibleArea) < 1e-6);
}

void LineOfSightTest::randomScenesMatchEveryLineOfSight_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
}

void LineOfSightTest::randomScenesMatchEveryLineOfSight() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // 1 px = 1 ft: a 150 x 120 ft field.
    const PlayingArea area(QRectF(0, 0, 150, 120));
    std::vector<SightFigure> figures;
    const double heights[] = {0.9, 1.2, 1.8};
    const int count = 10 + int(random.bounded(20));
    for (int i = 0; i < count; ++i) {
        figures.push_back(
            {QStringLiteral("X"), randomOutline(random, area.rect()), heights[random.bounded(3)]});
    }
    const SightScene scene(area, figures);
    for (int look = 0; look < 4; ++look) {
        const QPointF eye(random.bounded(150.0), random.bounded(120.0));
        const double eyeHeight = qv::sight::kEyePostures[std::size_t(random.bounded(3))].metres;
        const SightResult result = scene.look(eye, eyeHeight);
        checkWhole(scene, result);
        checkAgainstBruteForce(scene, result, 45, 36);
        checkOutlinesAgainstBruteForce(scene, result);
    }
}

void LineOfSightTest::fullLayoutMatchesEveryLineOfSight() {
    // 512 real footprints, crowded and overlapping.
    ShownFigureFootprints footprints;
    const SightScene scene(PlayingArea(QRectF(53, 50, 1229, 982)),
                           footprints.sightFigures(crowdedLayout(), qv::sight::BunkerHeights()));
    for (const QPointF eye : {QPointF(100, 541), QPointF(667.5, 300), QPointF(1200, 900)}) {
        for (const double eyeHeight :
             {qv::sight::standingEyeHeight, qv::sight::kneelingEyeHeight}) {
            const SightResult result = scene.look(eye, eyeHeight);
            checkWhole(scene, result);
            checkAgainstBruteForce(scene, result, 60, 48);
        }
    }
}

void LineOfSightTest::hostileOutlinesGiveFiniteAnswers_data() {
    QTest::addColumn<QList<QPolygonF>>("outlines");
    QTest::addColumn<QPointF>("eye");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QPolygonF many;
    for (int i = 0; i < 100000; ++i) {
        const double turn = i * 0.001;
        many.append(
            QPointF(50 + 30 * std::cos(turn) * (i % 2 ? 1 : 0.5), 50 + 30 * std::sin(turn)));
    }
    QPolygonF stacked = box(QRectF(40, 40, 10, 10));
    QTest::newRow("huge coordinates")
        << QList<QPolygonF>{{{1e300, 1e300}, {-1e300, 1e300}, {0, -1e308}}} << QPointF(50, 50);
    QTest::newRow("infinities and not a number")
        << QList<QPolygonF>{{{inf, 0}, {nan, 5}, {20, 20}, {30, 20}, {25, nan}, {25, 30}}}
        << QPointF(nan, nan);
    QTest::newRow("zero area") << QList<QPolygonF>{{{10, 10}, {20, 20}, {30, 30}},
                                                   {{40, 40}, {40, 40}, {40, 40}}}
                               << QPointF(20, 20);
    QTest::newRow("repeated points")
        << QList<QPolygonF>{{{30, 30}, {30, 30}, {60, 30}, {60, 30}, {60, 60}, {30, 30}}}
        << QPointF(45, 10);
    QTest::newRow("a line and a point")
        << QList<QPolygonF>{{{10, 50}, {90, 50}}, {{70, 70}}, {}} << QPointF(50, 50);
    QTest::newRow("crossing itself")
        << QList<QPolygonF>{{{20, 20}, {80, 80}, {80, 20}, {20, 80}}} << QPointF(50, 50);
    QTest::newRow("a hundred thousand points") << QList<QPolygonF>{many} << QPointF(50, 50);
    QTest::newRow("one bunker stacked a hundred times")
        << QList<QPolygonF>(100, stacked) << QPointF(45, 45);
    QTest::newRow("an eye shut in by bunkers")
        << QList<QPolygonF>{box({30, 30, 40, 5}), box({30, 65, 40, 5}), box({30, 30, 5, 40}),
                            box({65, 30, 5, 40})}
        << QPointF(50, 50);
}

void LineOfSightTest::hostileOutlinesGiveFiniteAnswers() {
    QFETCH(QList<QPolygonF>, outlines);
    QFETCH(QPointF, eye);
    std::vector<SightFigure> figures;
    for (const QPolygonF& outline : outlines) {
        figures.push_back({QStringLiteral("Br"), outline, 1.8});
    }
    const SightScene scene(kSquareMetres, figures);
    for (const double eyeHeight :
         {qv::sight::kneelingEyeHeight, std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        const SightResult result = scene.look(eye, eyeHeight);
        QVERIFY(std::isfinite(result.eye.x()) && std::isfinite(result.eye.y()));
        QVERIFY(scene.area().rect().contains(result.eye));
        QVERIFY(std::isfinite(result.visibleShare));
        for (const QPolygonF& polygon : QList<QPolygonF>{result.visible} + result.shadows) {
            for (const QPointF& point : polygon) {
                QVERIFY(std::isfinite(point.x()) && std::isfinite(point.y()));
            }
        }
        for (const qv::sight::FigureSight& figure : result.figures) {
            QVERIFY(std::isfinite(figure.visibleShare) && std::isfinite(figure.outlineMetres));
        }
        checkWhole(scene, result);
    }
}

void LineOfSightTest::aPlayingAreaOfNothingStillAnswers() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QRectF& rect : {QRectF(), QRectF(10, 10, 0, 50), QRectF(0, 0, nan, 5)}) {
        const PlayingArea area(rect);
        QVERIFY(std::isfinite(area.pixelsPerMetreX()) && area.pixelsPerMetreX() > 0);
        QVERIFY(std::isfinite(area.pixelsPerMetreY()) && area.pixelsPerMetreY() > 0);
        const SightScene scene(area, {{QStringLiteral("Br"), box({0.2, 0.2, 0.5, 0.5}), 1.8}});
        const SightResult result = scene.look(QPointF(0.1, 0.5), 1.0);
        checkWhole(scene, result);
        QVERIFY(result.visibleShare > 0 && result.visibleShare < 1);
    }
}

void LineOfSightTest::anEyeWithNoWayOutSeesOverTheBunkers() {
    // One bunker over the whole playing area, another inside it: no point
    // of the area lies outside them, so the bunkers the eye stands in do
    // not block; one it does not stand in still does.
    const SightScene scene(
        kSquareMetres,
        boxes({{-10, -10, 120, 120}, {20, 20, 10, 10}, {60, 60, 10, 10}}, {1.8, 1.8, 1.8}));
    const SightResult result = scene.look(QPointF(25, 25), qv::sight::kneelingEyeHeight);
    checkWhole(scene, result);
    QCOMPARE(result.eye, QPointF(25, 25));
    QVERIFY(!result.figures[0].blocks && !result.figures[1].blocks && result.figures[2].blocks);
    // Beyond the playing area nothing is seen; from inside, all round.
    QCOMPARE(result.figures[0].visibleShare, 0.0);
    QVERIFY(std::abs(result.figures[1].visibleShare - 1.0) < 1e-9);
    QVERIFY(result.figures[2].seen && result.visibleShare < 1);
    checkAgainstBruteForce(scene, result, 40, 40);
}

QTEST_MAIN(LineOfSightTest)
#include "tst_lineofsight.moc"
