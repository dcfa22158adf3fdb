// Times the line-of-sight engine on a full layout (512 figures of every kind
// at every step, their footprints traced from the pictures the field shows):
// what an eye sees from each of a grid of points over the playing area at
// each eye height, and the breakout from both start points. The floor, in
// the same run, is the first step of a plain sweep round the eye: ordering
// the directions of every footprint point as seen from it; the engine
// leaves out the bunkers it can show to be hidden, so it may well come in
// under it. Also the shading of the shadows onto a field-size picture, the
// other half of a live drag step. Prints medians and the slowest eye point
// against the goal of 4 ms.

#include "FullLayout.h"
#include "MedianTime.h"
#include "app/mainUnit.h"
#include "editing/properties/BreakoutProperties.h"
#include "layout/LayoutDocument.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/Breakout.h"
#include "layout/sight/EyeHeight.h"
#include "layout/sight/SightGeometry.h"
#include "layout/sight/SightScene.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoalMs = 4.0;

using qv::sight::SightFigure;
using qv::sight::SightResult;
using qv::sight::SightScene;

std::vector<QPointF> eyePoints(const QRectF& area) {
    std::vector<QPointF> points;
    constexpr int kAlong = 16;
    constexpr int kAcross = 12;
    for (int i = 0; i < kAlong; ++i) {
        for (int j = 0; j < kAcross; ++j) {
            points.emplace_back(area.left() + area.width() * (i + 0.5) / kAlong,
                                area.top() + area.height() * (j + 0.5) / kAcross);
        }
    }
    return points;
}

// The floor: the directions of every footprint point from the eye, sorted.
double sortDirections(const std::vector<SightFigure>& figures, QPointF eye,
                      std::vector<double>& angles) {
    angles.clear();
    for (const SightFigure& figure : figures) {
        for (const QPointF& point : figure.outline) {
            angles.push_back(qv::sight::geometry::pseudoAngle(point - eye));
        }
    }
    std::sort(angles.begin(), angles.end());
    return angles.empty() ? 0 : angles.front();
}

struct Spread {
    double median = 0;
    double slowest = 0;
};

// Each eye point timed on its own (the median of a few runs), then the
// median and the slowest over the points.
Spread overEyePoints(const std::vector<QPointF>& points, const std::function<void(QPointF)>& job) {
    std::vector<double> times;
    for (const QPointF& point : points) {
        times.push_back(medianMs(5, [&] { job(point); }));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void report(const char* what, const Spread& spread, const Spread& floor) {
    std::printf("%-44s %7.3f ms median %7.3f ms slowest  %5.2f x floor  %5.2f x goal\n", what,
                spread.median, spread.slowest, spread.median / floor.median,
                spread.slowest / kGoalMs);
}

QPainterPath shadowPath(const SightResult& result) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& shadow : result.shadows) {
        path.addPolygon(shadow);
        path.closeSubpath();
    }
    return path;
}

// The same shadows as one outline: the playing area with the visible
// region cut out.
QPainterPath outsideVisible(const QRectF& area, const SightResult& result) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(area);
    path.addPolygon(result.visible);
    path.closeSubpath();
    return path;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const FieldDocument document = benchFullLayout();
    const QRectF areaRect = QRectF(
        QRect(QPoint(0, 0), TmainForm::fieldSize).marginsRemoved(TmainForm::playingAreaMargins));
    const qv::sight::PlayingArea area(areaRect);

    ShownFigureFootprints footprints;
    std::vector<SightFigure> figures;
    QElapsedTimer tracing;
    tracing.start();
    figures = footprints.sightFigures(document.figures, qv::sight::BunkerHeights());
    const double tracingMs = double(tracing.nsecsElapsed()) / 1e6;
    qsizetype points = 0;
    qsizetype most = 0;
    for (const SightFigure& figure : figures) {
        points += figure.outline.size();
        most = std::max(most, figure.outline.size());
    }
    std::printf("layout of %d figures, %lld footprint points (%.1f a figure, at most %lld); "
                "%d footprints traced in %.1f ms\n",
                int(figures.size()), qint64(points), double(points) / double(figures.size()),
                qint64(most), footprints.tracedCount(), tracingMs);

    const SightScene scene(area, figures);
    std::printf("%-44s %7.3f ms\n", "scene of 512 figures, made once",
                medianMs(15, [&] { SightScene again(area, figures); }));

    const std::vector<QPointF> eyes = eyePoints(areaRect);
    std::printf("eye points: %d over the playing area\n", int(eyes.size()));
    std::vector<double> angles;
    const Spread floor = overEyePoints(
        eyes, [&](QPointF eye) { (void)sortDirections(scene.figures(), eye, angles); });
    std::printf("%-44s %7.3f ms median %7.3f ms slowest\n", "floor: sorting the point directions",
                floor.median, floor.slowest);
    for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
        int blocking = 0;
        for (const SightFigure& figure : scene.figures()) {
            blocking += figure.heightMetres >= posture.metres ? 1 : 0;
        }
        double share = 0;
        for (const QPointF& eye : eyes) {
            share += scene.look(eye, posture.metres).visibleShare;
        }
        std::printf("eye %.1f m: %d of 512 block, %.0f %% of the area visible on average\n",
                    posture.metres, blocking, 100 * share / double(eyes.size()));
        const QByteArray what = QByteArray("visibility from one point, eye ") +
                                QByteArray::number(posture.metres, 'f', 1) + " m";
        report(what.constData(),
               overEyePoints(eyes, [&](QPointF eye) { (void)scene.look(eye, posture.metres); }),
               floor);
    }

    std::printf("%-44s %7.3f ms\n", "breakout of 512 from both start points", medianMs(15, [&] {
                    (void)qv::sight::Breakout::table(area, scene.figures(), area.leftStart());
                    (void)qv::sight::Breakout::table(area, scene.figures(), area.rightStart());
                }));

    // What the properties panel works out for one chosen bunker at every
    // refresh (a drag step of it included): every footprint placed, both
    // tables.
    {
        LayoutDocument shown{TPNGObject()};
        shown.load(document);
        const QList<FigureId> one{shown.model().records().at(200).id};
        BreakoutProperties breakout;
        (void)breakout.read(shown, one, LengthUnit::metres, qv::sight::Breakout::defaultSpeed);
        std::printf("%-44s %7.3f ms\n", "the panel's breakout of one of 512", medianMs(15, [&] {
                        (void)breakout.read(shown, one, LengthUnit::metres,
                                            qv::sight::Breakout::defaultSpeed);
                    }));
    }

    QImage shading(TmainForm::fieldSize, QImage::Format_ARGB32_Premultiplied);
    const auto shade = [&](const QPainterPath& path) {
        shading.fill(Qt::transparent);
        QPainter painter(&shading);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, QColor(0, 0, 0, 96));
    };
    const Spread bands = overEyePoints(eyes, [&](QPointF eye) {
        shade(shadowPath(scene.look(eye, qv::sight::kneelingEyeHeight)));
    });
    std::printf("%-44s %7.3f ms median %7.3f ms slowest (one frame: 16 ms)\n",
                "look, eye 1.0 m, and shade the shadow bands", bands.median, bands.slowest);
    const Spread outside = overEyePoints(eyes, [&](QPointF eye) {
        shade(outsideVisible(areaRect, scene.look(eye, qv::sight::kneelingEyeHeight)));
    });
    std::printf("%-44s %7.3f ms median %7.3f ms slowest (one frame: 16 ms)\n",
                "look, eye 1.0 m, and shade all but the seen", outside.median, outside.slowest);
    return 0;
}
