// Bunkers' footprints: the outline of a picture's opaque part, traced from
// small pictures whose outline is known, from every picture the field shows
// (against its pixels), and kept once per kind, side and step.
#include "field/pictures/FigureTurn.h"
#include "field/pictures/TPNGObject.h"
#include "layout/FigureCatalogue.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/ShownFigurePictures.h"
#include "layout/sight/FootprintCache.h"
#include "layout/sight/FootprintTracer.h"
#include "layout/sight/SightGeometry.h"
#include "support/SegmentCrossing.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using qv::sight::FootprintCache;
using qv::sight::FootprintKey;
using qv::sight::FootprintTracer;
namespace geometry = qv::sight::geometry;

namespace {

using Alpha = std::function<int(int x, int y)>;

// Builds an RGBA picture whose alpha comes from a function of the pixel. Only the alpha samples
// are written; the colours stay as createBlank leaves them.
TPNGObject picture(int width, int height, const Alpha& alpha) {
    TPNGObject made = TPNGObject::createBlank(PngColorType::RGBA, 8, width, height);
    for (int y = 0; y < height; ++y) {
        quint8* row = made.alphaScanline(y);
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low eight bits, so the function has to return 0 to 255; 256 would
            // become 0, fully transparent.
            row[x] = quint8(alpha(x, y));
        }
    }
    return made;
}

// A rectangle in whole pixels: {3, 4, 10, 6} covers columns 3 to 12 and rows 4 to 9. Its outline
// runs along the outer pixel edges and so reaches x = 13 and y = 10.
Alpha inRect(const QRect& rect, int inside = 255) {
    return [rect, inside](int x, int y) { return rect.contains(x, y) ? inside : 0; };
}

// The same outline whichever point it starts from and however it is
// drawn, as long as it goes the same way round.
bool sameRing(const QPolygonF& got, const QPolygonF& expected) {
    if (got.size() != expected.size()) {
        return false;
    }
    // Two empty rings are the same. Without this the loop below would not run at all and the
    // answer would be false.
    if (got.isEmpty()) {
        return true;
    }
    // Tries each point of the traced ring as the start. If it reads C, D, A, B where A, B, C, D is
    // expected, a shift of 2 lines them up. A ring of three or more different points going the
    // other way round matches at no shift.
    for (qsizetype shift = 0; shift < got.size(); ++shift) {
        bool same = true;
        for (qsizetype i = 0; i < got.size() && same; ++i) {
            same = got.at((i + shift) % got.size()) == expected.at(i);
        }
        if (same) {
            return true;
        }
    }
    return false;
}

QString describe(const QPolygonF& polygon) {
    QStringList points;
    for (const QPointF& point : polygon) {
        points.append(QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y()));
    }
    return points.join(QLatin1Char(' '));
}

// Uses the tracer's own threshold, so the tests and the tracer agree on which pixels count. A
// picture without alpha has no alpha row, and its pixels are then taken as opaque.
bool opaque(const TPNGObject& shown, int x, int y) {
    const quint8* alpha = shown.alphaScanline(y);
    return alpha == nullptr || alpha[x] >= FootprintTracer::opaqueAlpha;
}

// How far a point lies from the nearest opaque pixel (its square).
double distanceToOpaque(const TPNGObject& shown, QPointF p) {
    // With no opaque pixel at all the result stays infinite, which fails whatever limit the caller
    // compares it with.
    double nearest = std::numeric_limits<double>::infinity();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (opaque(shown, x, y)) {
                // The pixel is the square from x to x + 1, and the distance along one axis is zero
                // between those edges. For pixel 4 and p.x = 6.5 the three values are -2.5, 0 and
                // 1.5, so dx is 1.5; for p.x = 4.3 it is 0.
                const double dx = std::max({x - p.x(), 0.0, p.x() - (x + 1)});
                const double dy = std::max({y - p.y(), 0.0, p.y() - (y + 1)});
                nearest = std::min(nearest, std::hypot(dx, dy));
            }
        }
    }
    return nearest;
}

// Whether no two edges of the closed polygon cross, found by testing each pair of edges that do
// not share a point.
bool isSimple(const QPolygonF& polygon) {
    const qsizetype count = polygon.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Edge i runs from point i to point i + 1. Edge i + 1 starts where it ends, so the first
        // edge worth testing is i + 2.
        for (qsizetype j = i + 2; j < count; ++j) {
            if (i == 0 && j == count - 1) {
                continue; // neighbours through the closing edge
            }
            // Point i + 1 needs no wrapping, because j is at least i + 2 and still below the
            // count. Edge j may be the closing one, so its end does wrap to point 0.
            if (crossesProperly(polygon.at(i), polygon.at(i + 1), polygon.at(j),
                                polygon.at((j + 1) % count))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Lets a picture be held in a QVariant, which is how Qt Test keeps the table's columns and QFETCH
// reads them back.
Q_DECLARE_METATYPE(TPNGObject)

class FootprintsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outlinesOfKnownShapes_data();
    void outlinesOfKnownShapes();
    void aRoundShapeKeepsToItsPixels();
    void everyShownPictureKeepsToItsPixels_data();
    void everyShownPictureKeepsToItsPixels();
    void footprintsAreTracedOncePerKindSideAndStep();
    void shownFootprintsStandWhereTheirBoxIs();
};

void FootprintsTest::outlinesOfKnownShapes_data() {
    QTest::addColumn<TPNGObject>("shown");
    // The box is the part of the picture that counts, measured from the top left corner; what lies
    // beyond it is cut off before the outline is compared.
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPolygonF>("outline");
    // Clockwise as the field shows it (y downwards), along pixel edges.
    QTest::newRow("a rectangle") << picture(20, 20, inRect({3, 4, 10, 6})) << QSize(20, 20)
                                 << QPolygonF{{3, 4}, {13, 4}, {13, 10}, {3, 10}};
    // Two bars that overlap: columns 2 to 9 of rows 2 to 4, and columns 7 to 9 of rows 2 to 10.
    // The inner corner at (7, 5) has to survive, so an outline that took the convex hull would
    // fail.
    QTest::newRow("an elbow, not convex") << picture(12, 12, [](int x, int y) {
        return (y >= 2 && y < 5 && x >= 2 && x < 10) || (x >= 7 && x < 10 && y >= 2 && y < 11) ? 255
                                                                                               : 0;
    }) << QSize(12, 12) << QPolygonF{{2, 2}, {10, 2}, {10, 11}, {7, 11}, {7, 5}, {2, 5}};
    // The inner 6 by 6 square has exactly the threshold's alpha and the frame around it one less.
    // The outline at 4 and 10, not at 2 and 12, shows that the threshold itself counts as opaque.
    QTest::newRow("half covered pixels are in, less than half out")
        << picture(16, 16,
                   [](int x, int y) {
                       if (QRect(4, 4, 6, 6).contains(x, y)) {
                           return FootprintTracer::opaqueAlpha;
                       }
                       return QRect(2, 2, 10, 10).contains(x, y) ? FootprintTracer::opaqueAlpha - 1
                                                                 : 0;
                   })
        << QSize(16, 16) << QPolygonF{{4, 4}, {10, 4}, {10, 10}, {4, 10}};
    // The pieces have 9 and 63 pixels. The small one comes first in reading order, so a tracer
    // that stopped at the first opaque pixel it met would return the wrong piece.
    QTest::newRow("the largest piece is kept") << picture(20, 20, [](int x, int y) {
        return QRect(1, 1, 3, 3).contains(x, y) || QRect(8, 6, 9, 7).contains(x, y) ? 255 : 0;
    }) << QSize(20, 20) << QPolygonF{{8, 6}, {17, 6}, {17, 13}, {8, 13}};
    // The two squares touch only at the point (6, 6). If diagonal neighbours were joined, the
    // outline would take in both; joined by edges alone, the one of 64 pixels wins over the one of
    // 16.
    QTest::newRow("pixels meeting only at a corner are apart") << picture(20, 20, [](int x, int y) {
        return QRect(2, 2, 4, 4).contains(x, y) || QRect(6, 6, 8, 8).contains(x, y) ? 255 : 0;
    }) << QSize(20, 20) << QPolygonF{{6, 6}, {14, 6}, {14, 14}, {6, 14}};
    // Only the outer ring is returned; the hole of 5 by 5 leaves no points in it.
    QTest::newRow("a hole is filled") << picture(20, 20, [](int x, int y) {
        return QRect(2, 2, 14, 14).contains(x, y) && !QRect(6, 6, 5, 5).contains(x, y) ? 255 : 0;
    }) << QSize(20, 20) << QPolygonF{{2, 2}, {16, 2}, {16, 16}, {2, 16}};
    // The opaque part reaches to 20 both ways, but the box ends at 12 and 14, and the outline has
    // to close along the box's edges.
    QTest::newRow("only what the box shows")
        << picture(20, 20, inRect({5, 5, 15, 15})) << QSize(12, 14)
        << QPolygonF{{5, 5}, {12, 5}, {12, 14}, {5, 14}};
    // The smallest shape there is: simplifying the outline must not reduce its four corners to a
    // line or to nothing.
    QTest::newRow("a single pixel") << picture(5, 5, inRect({2, 3, 1, 1})) << QSize(5, 5)
                                    << QPolygonF{{2, 3}, {3, 3}, {3, 4}, {2, 4}};
    // Alpha 100 is below the threshold, so there is no opaque pixel and the outline is empty, not
    // a rectangle around the faint part.
    QTest::newRow("nothing opaque")
        << picture(10, 10, inRect({2, 2, 5, 5}, 100)) << QSize(10, 10) << QPolygonF{};
    QTest::newRow("a picture without alpha is opaque throughout")
        << TPNGObject::createBlank(PngColorType::RGB, 8, 7, 9) << QSize(7, 9)
        << QPolygonF{{0, 0}, {7, 0}, {7, 9}, {0, 9}};
    // The picture is opaque throughout, but a box of no width shows none of it.
    QTest::newRow("an empty box") << picture(10, 10, inRect({0, 0, 10, 10})) << QSize(0, 10)
                                  << QPolygonF{};
}

void FootprintsTest::outlinesOfKnownShapes() {
    QFETCH(TPNGObject, shown);
    QFETCH(QSize, box);
    QFETCH(QPolygonF, outline);
    const QPolygonF got = FootprintTracer::trace(shown, box);
    // The tracer may start its ring at whichever corner it likes, so the rings are compared by
    // sameRing, and the traced points are printed when they differ.
    QVERIFY2(sameRing(got, outline), qPrintable(describe(got)));
}

void FootprintsTest::aRoundShapeKeepsToItsPixels() {
    // A disc of radius 40: a staircase of hundreds of pixel corners becomes
    // a few dozen points within the tolerance of it.
    const TPNGObject disc = picture(100, 100, [](int x, int y) {
        // Measured from the pixel's centre, hence the halves: the disc is centred on the corner at
        // (50, 50) shared by four pixels and is symmetric about it.
        return std::hypot(x + 0.5 - 50, y + 0.5 - 50) <= 40 ? 255 : 0;
    });
    const QPolygonF outline = FootprintTracer::trace(disc, QSize(100, 100));
    QVERIFY(outline.size() >= 12 && outline.size() <= FootprintTracer::mostVertices);
    // The points alone have to lie near the rim, between radius 39 and 41. That says nothing of
    // the edges between them, where a long chord could cut deep into the disc.
    for (const QPointF& point : outline) {
        QVERIFY(std::abs(std::hypot(point.x() - 50, point.y() - 50) - 40) <= 1.0);
    }
    // The other direction: a point of the true rim at each degree must have the outline within a
    // pixel, which catches chords that leave the circle.
    for (int step = 0; step < 360; ++step) {
        const QPointF rim(50 + 40 * std::cos(step * M_PI / 180),
                          50 + 40 * std::sin(step * M_PI / 180));
        QVERIFY2(geometry::distanceToOutline(outline, rim) <= 1.0,
                 qPrintable(QString::number(step)));
    }
    QVERIFY(geometry::signedArea(outline) > 0); // clockwise with y downwards
}

void FootprintsTest::everyShownPictureKeepsToItsPixels_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("step");
    // One row for each kind in the catalogue at each step of a turn, so a kind added there is
    // tested without a change here.
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (int step = 0; step < figureStepsPerTurn; ++step) {
            QTest::addRow("%s at step %d", kind.code, step)
                << QString::fromLatin1(kind.code) << step;
        }
    }
}

void FootprintsTest::everyShownPictureKeepsToItsPixels() {
    QFETCH(QString, code);
    QFETCH(int, step);
    // The code was taken from the catalogue by the data slot, so the lookup is dereferenced
    // without a check.
    const FigureKind& kind = *FigureCatalogue::kindForCode(code);
    const std::optional<TPNGObject> shown = ShownFigurePictures::prebuilt(kind, quint8(step));
    QVERIFY(shown.has_value());
    // The side depends on the step as well as on the kind's size. The picture has to fill that box
    // in width, or its pixels and the outline would not share the same coordinates.
    const int side = figureBoxSide(kind.size, step);
    QCOMPARE(shown->width(), side);
    ShownFigureFootprints footprints;
    // Placed at the origin, the outline is in the picture's own pixel coordinates and can be
    // compared with them directly.
    const QPolygonF outline = footprints.outline(code, quint8(step), QPointF(0, 0));
    QVERIFY(outline.size() >= 3 && outline.size() <= FootprintTracer::mostVertices);
    QVERIFY2(isSimple(outline), qPrintable(describe(outline)));
    // Every opaque pixel lies inside the outline or within a pixel of it.
    int opaquePixels = 0;
    for (int y = 0; y < shown->height(); ++y) {
        for (int x = 0; x < shown->width(); ++x) {
            if (!opaque(*shown, x, y)) {
                continue;
            }
            ++opaquePixels;
            // The centre stands for the whole pixel, so one that the outline cuts through is still
            // accepted by the distance test.
            const QPointF centre(x + 0.5, y + 0.5);
            QVERIFY2(geometry::contains(outline, centre) ||
                         geometry::distanceToOutline(outline, centre) <= 1.0,
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
    // And the outline keeps to them: no point, nor any stretch between
    // points, farther than a pixel from an opaque pixel.
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline.at(i);
        const QPointF b = outline.at((i + 1) % outline.size());
        // Five samples on each edge, at 0, 1/4, 1/2, 3/4 and 1 of its length: on an edge of 8
        // pixels that is one every 2 pixels.
        for (int k = 0; k <= 4; ++k) {
            const QPointF p = a + (b - a) * (k / 4.0);
            QVERIFY2(distanceToOpaque(*shown, p) <= 1.0,
                     qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        }
    }
    // Its area is the opaque pixels' within the tolerance all round.
    double perimeter = 0;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        perimeter += geometry::length(outline.at((i + 1) % outline.size()) - outline.at(i));
    }
    const double area = geometry::signedArea(outline);
    // An outline displaced by up to the tolerance all along its length changes the area by about
    // the tolerance times that length, so one 200 pixels round may be out by 200 times it.
    // signedArea is used unaltered, so an outline traced the wrong way round comes out negative
    // and fails too.
    QVERIFY2(std::abs(area - opaquePixels) <= FootprintTracer::tolerance * perimeter,
             qPrintable(QStringLiteral("%1 against %2 pixels").arg(area).arg(opaquePixels)));
}

void FootprintsTest::footprintsAreTracedOncePerKindSideAndStep() {
    int asked = 0;
    // The cache asks this function for a picture when it needs one, and the counter shows how
    // often. The counter is declared before the cache and captured by reference, so it outlives
    // it.
    FootprintCache cache([&asked](const FootprintKey& key) -> std::optional<TPNGObject> {
        ++asked;
        if (key.code == u"none") {
            return std::nullopt;
        }
        // A bar whose length shows the step.
        return picture(key.side, key.side, inRect({1, 1, 2 + key.step, 3}));
    });
    const FootprintKey bar{QStringLiteral("Br"), 20, 0};
    const QPolygonF first = cache.local(bar);
    // The second request for an equal key has to give the same outline without asking for the
    // picture again, so the count stays at 1.
    QCOMPARE(first, cache.local(bar));
    QCOMPARE(asked, 1);
    // At step 0 the bar is 2 wide and 3 high from (1, 1), so it ends at x = 3; at step 2 it is 4
    // wide and ends at x = 5. A footprint kept for the wrong step would show in its length.
    QVERIFY(sameRing(first, QPolygonF{{1, 1}, {3, 1}, {3, 4}, {1, 4}}));
    const FootprintKey turned{QStringLiteral("Br"), 20, 2};
    QVERIFY(sameRing(cache.local(turned), QPolygonF{{1, 1}, {5, 1}, {5, 4}, {1, 4}}));
    QCOMPARE(asked, 2);
    // A turn by an odd step makes the box its diagonal: the picture is
    // clipped to that box, here larger than the side.
    QVERIFY(!cache.local({QStringLiteral("Br"), 20, 1}).isEmpty());
    QVERIFY(cache.local({QStringLiteral("none"), 20, 0}).isEmpty());
    QVERIFY(cache.local({QStringLiteral("none"), 20, 0}).isEmpty());
    // One request each for steps 0, 2 and 1 of the bar, and one for the two calls with "none". An
    // empty result is remembered like a real one, so a kind without a picture is not asked for
    // again and is counted among the traced.
    QCOMPARE(asked, 4);
    QCOMPARE(cache.tracedCount(), 4);
    // Placing shifts the local outline by the origin as given, without rounding it: the half pixel
    // in 100.5 is kept.
    QCOMPARE(cache.placed(bar, QPointF(100.5, 200)), first.translated(100.5, 200));
}

void FootprintsTest::shownFootprintsStandWhereTheirBoxIs() {
    ShownFigureFootprints footprints;
    const QPolygonF atOrigin = footprints.outline(QStringLiteral("GM"), 3, QPointF(0, 0));
    const QPolygonF placed = footprints.outline(QStringLiteral("GM"), 3, QPointF(300, 250));
    QCOMPARE(placed, atOrigin.translated(300, 250));
    // A code with no figure behind it gives an empty outline, not a failure.
    QVERIFY(footprints.outline(QStringLiteral("Zz"), 0, QPointF(0, 0)).isEmpty());
    // Kinds of one picture and size have the same outline.
    QCOMPARE(footprints.outline(QStringLiteral("MZ"), 1, QPointF(0, 0)),
             footprints.outline(QStringLiteral("GMZ"), 1, QPointF(0, 0)));
    // Five outlines have been asked for by now, but only three count as traced.
    QCOMPARE(footprints.tracedCount(), 3);

    // Each record is the code, the box on the field and the step.
    LayoutSnapshot figures{{QStringLiteral("SD"), QRect(400, 300, 55, 55), 1},
                           {QStringLiteral("Tr"), QRect(90, 60, 29, 29), 0}};
    qv::sight::BunkerHeights heights;
    // A height set for a code takes the place of the table's. Only "Tr" gets one, so below it
    // shows 3.0 while "SD" still has the table's value.
    QVERIFY(heights.setHeight(QStringLiteral("Tr"), 3.0));
    const std::vector<qv::sight::SightFigure> sight = footprints.sightFigures(figures, heights);
    QCOMPARE(sight.size(), std::size_t(2));
    // The figures come out in the order of the layout, which is what lets the checks pick them by
    // index.
    QCOMPARE(sight[0].code, QStringLiteral("SD"));
    QCOMPARE(sight[0].outline, footprints.outline(QStringLiteral("SD"), 1, QPointF(400, 300)));
    // tableHeight gives an optional, dereferenced here, so the table has to hold a height for
    // "SD".
    QCOMPARE(sight[0].heightMetres, *qv::sight::BunkerHeights::tableHeight("SD"));
    QCOMPARE(sight[1].heightMetres, 3.0);
    QVERIFY(sight[1].outline.boundingRect().intersects(QRectF(90, 60, 29, 29)));
}

QTEST_MAIN(FootprintsTest)
#include "tst_footprints.moc"
