#include "layout/sight/VisibilitySweep.h"

#include "layout/sight/AngularBound.h"
#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::sight {

using geometry::cross;
using geometry::direction;
using geometry::pseudoAngle;

// A wall seen from the eye, turned so that its pseudo-angles grow from a
// to its other end, and cut where it crosses the +x ray from the eye so
// that it spans lo < hi within [0, 4].
struct VisibilitySweep::SweepWall {
    QPointF a;    // a point of the wall's line
    QPointF step; // the wall's direction
    double lo = 0;
    double hi = 0;
    double nearest = 0;
    double farthest = 0;
    int key = 0;
    int firstEvent = 0;
    int lastEvent = 0;
};

namespace {

using SweepWall = VisibilitySweep::SweepWall;

void addPiece(QPointF eye, QPointF from, QPointF to, double lo, double hi, const SweepWall& line,
              bool covers, AngularBound& bound, std::vector<SweepWall>& into) {
    if (!(hi > lo)) {
        return;
    }
    SweepWall wall = line;
    wall.lo = lo;
    wall.hi = hi;
    wall.nearest = geometry::distanceToSegment(eye, from, to);
    wall.farthest = std::max(geometry::length(from - eye), geometry::length(to - eye));
    if (covers) {
        bound.cover(lo, hi, wall.farthest);
    }
    into.push_back(wall);
}

void addOriented(QPointF eye, const SightWall& given, bool covers, AngularBound& bound,
                 std::vector<SweepWall>& into) {
    const std::optional<geometry::SeenEdge> seen = geometry::seenEdge(eye, given.a, given.b);
    if (!seen) {
        return;
    }
    SweepWall line;
    line.a = seen->from;
    line.step = seen->to - seen->from;
    line.key = given.key;
    if (!seen->acrossRay) {
        addPiece(eye, seen->from, seen->to, seen->lo, seen->hi, line, covers, bound, into);
        return;
    }
    addPiece(eye, seen->from, seen->cut, seen->lo, 4, line, covers, bound, into);
    addPiece(eye, seen->cut, seen->to, 0, seen->hi, line, covers, bound, into);
}

// How far along the line of sight in direction dir a wall's line lies, in
// units of dir's length. The wall is met between its nearest and farthest
// points: rounding on a wall seen almost edge on must not carry the point
// past them.
double reachOfLine(QPointF wallPoint, QPointF wallStep, double nearest, double farthest,
                   QPointF eye, QPointF dir) {
    const double t = cross(wallPoint - eye, wallStep) / cross(dir, wallStep);
    const double length = geometry::length(dir);
    return std::isfinite(t) ? std::clamp(t, nearest / length, farthest / length)
                            : farthest / length;
}

double reachOf(const SweepWall& wall, QPointF eye, QPointF dir) {
    return reachOfLine(wall.a, wall.step, wall.nearest, wall.farthest, eye, dir);
}

// Where the lines of two walls meet, as a pseudo-angle within lo .. hi;
// lo when they do not meet there (parallel: the lower was lower all along).
double crossingAngle(const SweepWall& one, const SweepWall& other, QPointF eye, double lo,
                     double hi) {
    const double across = cross(one.step, other.step);
    const double along = cross(other.a - one.a, other.step) / across;
    const QPointF meeting = one.a + one.step * along;
    if (!std::isfinite(meeting.x()) || !std::isfinite(meeting.y())) {
        return lo;
    }
    double angle = pseudoAngle(meeting - eye);
    if (angle < lo - 1) {
        angle += 4; // just past the +x ray, in a gap that ends on it
    }
    return std::clamp(angle, lo, hi);
}

class Sweep {
public:
    Sweep(QPointF eye, std::vector<SweepWall> walls) : eye_(eye), walls_(std::move(walls)) {}

    std::vector<EnvelopePiece> run();

private:
    struct End {
        double angle;
        int wall;
        bool first;
    };

    void orderEnds();
    void gap(double lo, double hi);
    void emit(const SweepWall& wall, double start, double end);

    QPointF eye_;
    std::vector<SweepWall> walls_;
    std::vector<End> ends_;
    std::vector<int> endGroup_;
    std::vector<double> groupAngle_;
    std::vector<int> active_;
    std::vector<int> placeInActive_;
    std::vector<double> nearAtLo_;
    std::vector<double> nearAtHi_;
    std::vector<EnvelopePiece> pieces_;
};

void Sweep::orderEnds() {
    ends_.reserve(walls_.size() * 2);
    for (int i = 0; i < int(walls_.size()); ++i) {
        ends_.push_back({walls_[std::size_t(i)].lo, i, true});
        ends_.push_back({walls_[std::size_t(i)].hi, i, false});
    }
    std::sort(ends_.begin(), ends_.end(),
              [](const End& x, const End& y) { return x.angle < y.angle; });
    // Ends in one direction but for rounding are one: no gap of nothing
    // opens between two bunkers that touch.
    endGroup_.resize(ends_.size());
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        if (groupAngle_.empty() || ends_[i].angle > groupAngle_.back() + 1e-13) {
            groupAngle_.push_back(ends_[i].angle);
        }
        const int group = int(groupAngle_.size()) - 1;
        endGroup_[i] = group;
        SweepWall& wall = walls_[std::size_t(ends_[i].wall)];
        (ends_[i].first ? wall.firstEvent : wall.lastEvent) = group;
    }
}

std::vector<EnvelopePiece> Sweep::run() {
    orderEnds();
    placeInActive_.assign(walls_.size(), -1);
    std::size_t next = 0;
    for (int group = 0; group < int(groupAngle_.size()); ++group) {
        for (; next < ends_.size() && endGroup_[next] == group; ++next) {
            const int index = ends_[next].wall;
            const SweepWall& wall = walls_[std::size_t(index)];
            if (wall.firstEvent == wall.lastEvent) {
                continue; // spans no gap
            }
            if (ends_[next].first) {
                placeInActive_[std::size_t(index)] = int(active_.size());
                active_.push_back(index);
            } else if (const int place = placeInActive_[std::size_t(index)]; place >= 0) {
                active_[std::size_t(place)] = active_.back();
                placeInActive_[std::size_t(active_.back())] = place;
                active_.pop_back();
                placeInActive_[std::size_t(index)] = -1;
            }
        }
        if (group + 1 < int(groupAngle_.size())) {
            gap(groupAngle_[std::size_t(group)], groupAngle_[std::size_t(group) + 1]);
        }
    }
    return std::move(pieces_);
}

// Between two neighbouring ends every active wall spans the whole gap, and
// two walls' lines meet at most once: the nearest wall at the gap's start
// stays nearest until a wall that ends up nearer at the gap's end crosses
// it, the first such crossing first.
void Sweep::gap(double lo, double hi) {
    const std::size_t count = active_.size();
    if (count == 0) {
        return;
    }
    const QPointF atLo = direction(lo);
    const QPointF atHi = direction(hi);
    nearAtLo_.resize(count);
    nearAtHi_.resize(count);
    std::size_t current = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const SweepWall& wall = walls_[std::size_t(active_[i])];
        nearAtLo_[i] = reachOf(wall, eye_, atLo);
        nearAtHi_[i] = reachOf(wall, eye_, atHi);
        if (nearAtLo_[i] < nearAtLo_[current] ||
            (nearAtLo_[i] == nearAtLo_[current] && nearAtHi_[i] < nearAtHi_[current])) {
            current = i;
        }
    }
    double from = lo;
    // Each step ends on a wall nearer at hi than the one before: at most
    // one step per wall.
    for (std::size_t steps = 0; steps <= count; ++steps) {
        const SweepWall& wall = walls_[std::size_t(active_[current])];
        const double lower = nearAtHi_[current] * (1 - 1e-12);
        std::size_t best = count;
        double bestAngle = hi;
        for (std::size_t i = 0; i < count; ++i) {
            if (i == current || !(nearAtHi_[i] < lower)) {
                continue;
            }
            const double angle =
                crossingAngle(wall, walls_[std::size_t(active_[i])], eye_, from, hi);
            if (best == count || angle < bestAngle ||
                (angle == bestAngle && nearAtHi_[i] < nearAtHi_[best])) {
                best = i;
                bestAngle = angle;
            }
        }
        if (best == count) {
            emit(wall, from, hi);
            return;
        }
        emit(wall, from, bestAngle);
        current = best;
        from = bestAngle;
    }
    emit(walls_[std::size_t(active_[current])], from, hi);
}

void Sweep::emit(const SweepWall& wall, double start, double end) {
    if (!(end > start)) {
        return;
    }
    if (!pieces_.empty()) {
        EnvelopePiece& last = pieces_.back();
        if (last.key == wall.key && last.end == start && last.nearest == wall.nearest) {
            last.end = end;
            return;
        }
    }
    pieces_.push_back({wall.key, start, end, wall.a, wall.step, wall.nearest, wall.farthest});
}

} // namespace

double EnvelopePiece::reach(QPointF eye, QPointF dir) const {
    return reachOfLine(wallPoint, wallStep, nearest, farthest, eye, dir);
}

QPointF EnvelopePiece::pointAt(QPointF eye, double pseudoAngle) const {
    const QPointF dir = direction(pseudoAngle);
    return eye + dir * reach(eye, dir);
}

VisibilitySweep::VisibilitySweep(QPointF eye, AngularBound& bound) : eye_(eye), bound_(bound) {}

VisibilitySweep::~VisibilitySweep() = default;

void VisibilitySweep::add(const SightWall& wall, bool covers) {
    addOriented(eye_, wall, covers, bound_, walls_);
}

std::vector<EnvelopePiece> VisibilitySweep::envelope() {
    // The playing area's sides always take part: they close the region.
    std::erase_if(walls_, [this](const SweepWall& wall) {
        return wall.key >= 0 && bound_.hides(wall.lo, wall.hi, wall.nearest);
    });
    return Sweep(eye_, std::move(walls_)).run();
}

} // namespace qv::sight
