/*
 * Answers what an eye point sees among bunkers that may hide one another. The constructor cleans
 * the outlines and works out bounds, edge keys and lengths, which stay unchanged afterwards. look
 * then picks the figures high enough to block, moves the eye to a place it can stand, and has
 * sweepFrom find the nearest wall in every direction. From those pieces come the visible region,
 * the shadows and, through the probe, each figure's visible length. The order matters: the bound
 * is filled by the sweep and read by the steps after it.
 */
#include "layout/sight/SightScene.h"

#include "layout/sight/AngularBound.h"
#include "layout/sight/EnvelopeProbe.h"
#include "layout/sight/SightGeometry.h"
#include "layout/sight/SightRegions.h"
#include "layout/sight/VisibilitySweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace qv::sight {

namespace {

QPolygonF cleanOutline(const QPolygonF& given) {
    QPolygonF outline;
    outline.reserve(given.size());
    for (const QPointF& point : given) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
            continue;
        }
        const QPointF kept(
            std::clamp(point.x(), -SightScene::coordinateLimit, SightScene::coordinateLimit),
            std::clamp(point.y(), -SightScene::coordinateLimit, SightScene::coordinateLimit));
        // Compared after clamping, so distinct far points that land on the same limit merge as
        // well.
        if (outline.isEmpty() || kept != outline.constLast()) {
            outline.append(kept);
        }
    }
    // A loop, since removing one repeat of the first point may uncover another; a single point is
    // kept.
    while (outline.size() > 1 && outline.constFirst() == outline.constLast()) {
        outline.removeLast();
    }
    if (outline.size() > SightScene::mostOutlinePoints) {
        QPolygonF fewer;
        fewer.reserve(SightScene::mostOutlinePoints);
        // For 1536 points the stride is 1.5, which keeps points 0, 1, 3, 4 and so on. The index
        // stays below the size because i stays below the limit.
        const double stride = double(outline.size()) / SightScene::mostOutlinePoints;
        for (int i = 0; i < SightScene::mostOutlinePoints; ++i) {
            fewer.append(outline.at(qsizetype(i * stride)));
        }
        outline = fewer;
    }
    return outline;
}

double cleanHeight(double metres) {
    // A height of 0 can still block: look compares with >=, so it hides from an eye at height 0.
    return std::isfinite(metres) && metres > 0 ? metres : 0;
}

// Edges of a closed outline: one from every point to the next.
qsizetype edgeCount(const QPolygonF& outline) {
    // Two points make two edges, there and back; a single point makes none.
    return outline.size() >= 2 ? outline.size() : 0;
}

} // namespace

SightScene::SightScene(const PlayingArea& area, std::vector<SightFigure> figures)
    : area_(area), figures_(std::move(figures)) {
    prepared_.resize(figures_.size());
    int key = 0;
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        SightFigure& figure = figures_[i];
        // Cleaning comes first, as the bounds, turn, keys and lengths below all describe the
        // cleaned outline.
        figure.outline = cleanOutline(figure.outline);
        figure.heightMetres = cleanHeight(figure.heightMetres);
        Prepared& prepared = prepared_[i];
        prepared.bounds = figure.outline.boundingRect();
        const double area = geometry::signedArea(figure.outline);
        // An outline without area, such as a line there and back, has no way round and gets 0;
        // sweepFrom treats that case apart.
        prepared.turn = area > 0 ? 1 : (area < 0 ? -1 : 0);
        // Keys run on from figure to figure, so each edge has its own: outlines of 4 and 3 edges
        // take keys 0 to 3 and 4 to 6. Edge j of a figure is firstKey + j, which sweepFrom and
        // figureSight both rely on.
        prepared.firstKey = key;
        const qsizetype edges = edgeCount(figure.outline);
        key += int(edges);
        prepared.edgeMetres.reserve(std::size_t(edges));
        for (qsizetype j = 0; j < edges; ++j) {
            const double metres = area_.distanceMetres(
                figure.outline.at(j), figure.outline.at((j + 1) % figure.outline.size()));
            // Pushed in edge order, so that edgeMetres[j] belongs to edge j.
            prepared.edgeMetres.push_back(metres);
            prepared.outlineMetres += metres;
        }
    }
}

QPointF SightScene::eyeInArea(QPointF eye) const {
    const QRectF& rect = area_.rect();
    if (!std::isfinite(eye.x()) || !std::isfinite(eye.y())) {
        return rect.center();
    }
    // The quarter caps the inset in a very small area, keeping the lower limit of the clamp from
    // passing the upper one.
    const double insetX = std::min(standOff, rect.width() / 4);
    const double insetY = std::min(standOff, rect.height() / 4);
    return {std::clamp(eye.x(), rect.left() + insetX, rect.right() - insetX),
            std::clamp(eye.y(), rect.top() + insetY, rect.bottom() - insetY)};
}

bool SightScene::isOnOrInside(std::size_t figure, QPointF eye) const {
    // The box is widened by the same distance as the outline test below, so this quick refusal
    // does not lose an eye just outside the outline.
    const QRectF near = prepared_[figure].bounds.adjusted(-touching, -touching, touching, touching);
    if (!near.contains(eye)) {
        return false;
    }
    const QPolygonF& outline = figures_[figure].outline;
    // contains may go either way for a point on the outline; the distance test settles it.
    return geometry::contains(outline, eye) ||
           geometry::distanceToOutline(outline, eye) <= touching;
}

bool SightScene::isOnOrInsideAny(const std::vector<int>& blocking, QPointF eye) const {
    return std::any_of(blocking.begin(), blocking.end(),
                       [&](int figure) { return isOnOrInside(std::size_t(figure), eye); });
}

// Out of the bunkers the eye stands in or on, by the shortest way: to the
// nearest point of their outlines (or of those of bunkers overlapping
// them) that lies outside every blocking bunker, and off it.
QPointF SightScene::standOutside(QPointF eye, const std::vector<int>& blocking,
                                 std::vector<char>& standsIn) const {
    std::vector<int> within;
    QRectF around;
    for (const int figure : blocking) {
        if (isOnOrInside(std::size_t(figure), eye)) {
            within.push_back(figure);
            // Uniting with the empty rectangle it starts as gives the other box, so the first
            // figure needs no special case.
            around = around.united(prepared_[std::size_t(figure)].bounds);
        }
    }
    if (within.empty()) {
        return eye;
    }
    // Widened so that bunkers merely touching the ones the eye is in are searched for exits too.
    around.adjust(-touching, -touching, touching, touching);
    // The nearest points of every edge there, nearest first: the first
    // that has a side outside every blocking bunker is the way out.
    struct Exit {
        double distance;
        QPointF point;
        QPointF normal;
    };
    std::vector<Exit> exits;
    QRectF reach; // where the exits lie
    for (const int index : blocking) {
        const std::size_t figure = std::size_t(index);
        if (!prepared_[figure].bounds.intersects(around)) {
            continue;
        }
        reach = reach.united(prepared_[figure].bounds);
        const QPolygonF& outline = figures_[figure].outline;
        for (qsizetype j = 0; j < edgeCount(outline); ++j) {
            const QPointF a = outline.at(j);
            const QPointF b = outline.at((j + 1) % outline.size());
            const double length = geometry::length(b - a);
            // An edge without length has no normal, and dividing by its length would fail.
            if (length > 0) {
                const QPointF nearest = geometry::nearestOnSegment(eye, a, b);
                // The edge turned by a quarter and scaled to length 1. Which side it points to
                // depends on the way the outline goes round, so both signs are tried below.
                exits.push_back({geometry::length(nearest - eye), nearest,
                                 QPointF(a.y() - b.y(), b.x() - a.x()) / length});
            }
        }
    }
    // Stable, so that exits equally far keep the order of figures and edges, and the same question
    // gets the same answer.
    std::stable_sort(exits.begin(), exits.end(),
                     [](const Exit& x, const Exit& y) { return x.distance < y.distance; });
    // Only bunkers that reach there can hold an exit.
    const double margin = 2 * standOff;
    reach.adjust(-margin, -margin, margin, margin);
    std::vector<int> nearby;
    for (const int figure : blocking) {
        if (prepared_[std::size_t(figure)].bounds.intersects(reach)) {
            nearby.push_back(figure);
        }
    }
    std::optional<QPointF> best;
    for (const Exit& exit : exits) {
        for (const QPointF& off : {exit.normal, -exit.normal}) {
            // Brought into the area before the test, not after: the clamp can push a point back
            // into a bunker that stands against the side, so the final place is what must be
            // tested.
            const QPointF candidate = eyeInArea(exit.point + off * standOff);
            if (!isOnOrInsideAny(nearby, candidate)) {
                best = candidate;
                break;
            }
        }
        if (best) {
            break;
        }
    }
    if (best) {
        return *best;
    }
    // Shut in: the bunkers it stands in do not block.
    for (const int figure : within) {
        // The marks are set only here, with the eye left where it was; look then takes these
        // figures out of the blocking ones.
        standsIn[std::size_t(figure)] = 1;
    }
    return eye;
}

std::vector<EnvelopePiece> SightScene::sweepFrom(QPointF eye, const std::vector<char>& blocks,
                                                 AngularBound& bound) const {
    // Nearest first, so that the bound soon leaves out what is hidden.
    std::vector<std::pair<double, std::size_t>> nearestFirst;
    for (std::size_t figure = 0; figure < figures_.size(); ++figure) {
        if (blocks[figure]) {
            nearestFirst.emplace_back(geometry::squaredDistanceToBox(eye, prepared_[figure].bounds),
                                      figure);
        }
    }
    // Pairs compare by distance and then by index, so figures equally far are swept in a fixed
    // order.
    std::sort(nearestFirst.begin(), nearestFirst.end());

    VisibilitySweep sweep(eye, bound);
    const QRectF& rect = area_.rect();
    // The four sides close round the eye, so every direction ends at some wall even without
    // bunkers. Their negative keys cannot clash with edge keys, which start at 0, and tell
    // SightRegions that no shadow begins there.
    sweep.add({rect.topLeft(), rect.topRight(), -1});
    sweep.add({rect.topRight(), rect.bottomRight(), -2});
    sweep.add({rect.bottomRight(), rect.bottomLeft(), -3});
    sweep.add({rect.bottomLeft(), rect.topLeft(), -4});
    for (const auto& [distance, figure] : nearestFirst) {
        const Prepared& prepared = prepared_[figure];
        // Tested figure by figure, because the bound tightens as nearer walls are added.
        if (bound.hidesBox(eye, prepared.bounds)) {
            continue;
        }
        const QPolygonF& outline = figures_[figure].outline;
        for (qsizetype j = 0; j < edgeCount(outline); ++j) {
            const QPointF a = outline.at(j);
            const QPointF b = outline.at((j + 1) % outline.size());
            // Only the edges that face the eye need tighten the bound.
            const double facing = prepared.turn * geometry::cross(b - a, eye - a);
            // Every edge is added; the flag only chooses which of them tighten the bound. With
            // turn 0 the sign says nothing, so all of them do.
            sweep.add({a, b, prepared.firstKey + int(j)}, prepared.turn == 0 || facing < 0);
        }
    }
    return sweep.envelope();
}

FigureSight SightScene::figureSight(std::size_t figure, bool blocks, QPointF eye,
                                    const EnvelopeProbe& probe, const AngularBound& bound) const {
    const QPolygonF& outline = figures_[figure].outline;
    const Prepared& prepared = prepared_[figure];
    FigureSight sight;
    sight.blocks = blocks;
    sight.outlineMetres = prepared.outlineMetres;
    // Wholly hidden: the visible figures keep their zeros, while the outline's length is already
    // filled in.
    if (bound.hidesBox(eye, prepared.bounds)) {
        return sight;
    }
    for (qsizetype j = 0; j < edgeCount(outline); ++j) {
        // A blocking bunker's edge is seen where it is the nearest wall.
        const std::optional<int> key =
            blocks ? std::optional<int>(prepared.firstKey + int(j)) : std::nullopt;
        // Fractions are weighted by length: half of a 2 m edge and all of a 1 m edge give 2 m, a
        // share of 2/3 if the outline is 3 m long.
        sight.visibleMetres +=
            probe.visibleFraction(outline.at(j), outline.at((j + 1) % outline.size()), key) *
            prepared.edgeMetres[std::size_t(j)];
    }
    // A sliver under the limit is set back to 0, so that seen, visibleMetres and visibleShare
    // agree.
    sight.seen = sight.visibleMetres >= leastSeenMetres;
    if (!sight.seen) {
        sight.visibleMetres = 0;
    }
    // An outline without length has share 0 instead of a division by zero; the clamp takes up
    // rounding above 1.
    sight.visibleShare = prepared.outlineMetres > 0
                             ? std::clamp(sight.visibleMetres / prepared.outlineMetres, 0.0, 1.0)
                             : 0.0;
    return sight;
}

SightResult SightScene::look(QPointF eye, double eyeHeight) const {
    SightResult result;
    result.requestedEye = eye;
    result.eyeHeightMetres = std::isfinite(eyeHeight) && eyeHeight > 0 ? eyeHeight : 0;

    std::vector<int> blocking;
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        // Equal height blocks. An eye height taken as 0 is therefore blocked by every figure that
        // has edges.
        if (figures_[i].heightMetres >= result.eyeHeightMetres &&
            edgeCount(figures_[i].outline) > 0) {
            blocking.push_back(int(i));
        }
    }
    std::vector<char> standsIn(figures_.size(), 0);
    // The eye is first brought into the area and then out of the bunkers, which needs the blocking
    // list complete. From here on result.eye is used, not the point asked for.
    result.eye = standOutside(eyeInArea(eye), blocking, standsIn);
    std::vector<char> blocks(figures_.size(), 0);
    for (const int figure : blocking) {
        blocks[std::size_t(figure)] = standsIn[std::size_t(figure)] ? 0 : 1;
    }

    AngularBound bound;
    // Fills bound as well, so it has to run before the probe and figureSight use it.
    const std::vector<EnvelopePiece> pieces = sweepFrom(result.eye, blocks, bound);
    const QRectF& rect = area_.rect();
    result.visible = SightRegions::visible(result.eye, pieces);
    result.shadows = SightRegions::shadows(result.eye, pieces, rect);
    // The absolute value makes the share independent of which way the region turns; the clamp
    // takes up rounding.
    result.visibleShare = std::clamp(
        std::abs(geometry::signedArea(result.visible)) / (rect.width() * rect.height()), 0.0, 1.0);

    const EnvelopeProbe probe(result.eye, pieces, bound);
    result.figures.reserve(figures_.size());
    // Figures without edges get an entry too, so that index i means the same figure in the result
    // and in the scene, as SightJson expects.
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        result.figures.push_back(figureSight(i, blocks[i] != 0, result.eye, probe, bound));
    }
    return result;
}

} // namespace qv::sight
