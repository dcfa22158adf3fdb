/*
 * Compares annotations by a key made of their kind, attributes and points, with the points put in
 * one fixed order where the same shape can be drawn in several ways. Finding twins, telling that
 * an annotation is its own twin and cutting pairs down to one all work by mirroring an annotation
 * and comparing such keys. The only state is the axis, so pairs are worked out afresh from the
 * list given to each call. A rectangle's corners enter the key as they stand, so they must already
 * run from top left to bottom right.
 */
#include "layout/AnnotationTwins.h"

#include "layout/AnnotationRules.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using Corners = std::vector<std::pair<int, int>>;

Corners cornersOf(const std::vector<QPoint>& points) {
    Corners corners;
    corners.reserve(points.size());
    for (const QPoint point : points) {
        corners.emplace_back(point.x(), point.y());
    }
    return corners;
}

// The points in the one order every way of drawing the same shape agrees
// on: the least of the ways round.
Corners canonicalPoints(const Annotation& annotation) {
    Corners corners = cornersOf(annotation.points);
    // The ends of a lane without an arrow can be swapped without changing the drawing, so they are
    // sorted. With an arrow their order matters and is kept.
    if (annotation.kind == AnnotationKind::lane && !annotation.arrow) {
        std::sort(corners.begin(), corners.end());
    } else if (annotation.kind == AnnotationKind::polygon && !corners.empty()) {
        Corners best = corners;
        // Mirroring reverses the way round, so both directions are tried from every corner. The
        // last rotation brings back the starting order, so that one is compared too. Corners (5,0)
        // (0,0) (0,5) come out as (0,0) (0,5) (5,0).
        for (const bool reversed : {false, true}) {
            Corners way = corners;
            if (reversed) {
                std::reverse(way.begin(), way.end());
            }
            for (std::size_t start = 0; start < way.size(); ++start) {
                std::rotate(way.begin(), way.begin() + 1, way.end());
                best = std::min(best, way);
            }
        }
        corners = std::move(best);
    }
    return corners;
}

using DrawingKey = std::tuple<int, int, int, bool, QString, Corners>;

DrawingKey keyOf(const Annotation& annotation) {
    return {int(annotation.kind), int(annotation.colour), int(annotation.width),
            annotation.arrow,     annotation.text,        canonicalPoints(annotation)};
}

} // namespace

Annotation AnnotationTwins::mirrored(const Annotation& annotation) const {
    Annotation twin = annotation;
    for (QPoint& point : twin.points) {
        point = mirrored(point);
    }
    // Mirroring swaps left and right. With the axis at 100, corners (10,20) and (30,40) become
    // (189,20) and (169,40), and are put back as (169,20) and (189,40) so that keys can match.
    if (twin.kind == AnnotationKind::rectangle && twin.points.size() == 2) {
        const QRect box = AnnotationRules::bounds(twin);
        twin.points = {box.topLeft(), box.bottomRight()};
    }
    return twin;
}

bool AnnotationTwins::sameDrawing(const Annotation& a, const Annotation& b) {
    return keyOf(a) == keyOf(b);
}

std::optional<int> AnnotationTwins::ownTwinShift(const Annotation& annotation) const {
    const DrawingKey own = keyOf(annotation);
    const Annotation image = mirrored(annotation);
    // With the axis at 100, x mirrors to 199 - x: a note at 99 lands on 100 and needs -1, one at
    // 100 lands on 99 and needs 1, and a rectangle from 90 to 109 needs 0.
    for (const int shift : {0, -1, 1}) {
        if (keyOf(AnnotationRules::translated(image, QPoint(shift, 0))) == own) {
            return shift;
        }
    }
    return std::nullopt;
}

bool AnnotationTwins::leansLeft(const Annotation& annotation) const {
    const QRect box = AnnotationRules::bounds(annotation);
    // The middle left of axis - 0.5, in whole numbers.
    return box.left() + box.right() < 2 * axis_ - 1;
}

bool AnnotationTwins::wholyLeft(const Annotation& annotation) const {
    // The right edge of bounds is itself a point's column, and axis - 1 is the last column left of
    // the line.
    return AnnotationRules::bounds(annotation).right() < axis_;
}

QHash<AnnotationId, AnnotationId>
AnnotationTwins::twins(const std::vector<PlacedAnnotation>& annotations) const {
    QHash<AnnotationId, AnnotationId> result;
    std::map<DrawingKey, std::vector<AnnotationId>> byDrawing;
    for (const PlacedAnnotation& placed : annotations) {
        // Own twins are settled first and stay out of byDrawing, so no other annotation can be
        // paired with one.
        if (isOwnTwin(placed.annotation)) {
            result.insert(placed.id, placed.id);
        } else {
            byDrawing[keyOf(placed.annotation)].push_back(placed.id);
        }
    }
    for (const PlacedAnnotation& placed : annotations) {
        if (result.contains(placed.id)) {
            continue;
        }
        const auto match = byDrawing.find(keyOf(mirrored(placed.annotation)));
        if (match == byDrawing.end()) {
            continue;
        }
        std::vector<AnnotationId>& waiting = match->second;
        // placed.id stays in its own bucket after pairing, so result has to be asked as well.
        // Given A and then two copies of its mirror image, A takes the first copy; the second
        // finds A already taken and stays without a twin.
        const auto free = std::find_if(waiting.begin(), waiting.end(), [&](AnnotationId id) {
            return id != placed.id && !result.contains(id);
        });
        if (free == waiting.end()) {
            continue;
        }
        result.insert(placed.id, *free);
        result.insert(*free, placed.id);
        waiting.erase(free);
    }
    return result;
}

std::vector<Annotation>
AnnotationTwins::oneOfEachPair(const std::vector<Annotation>& annotations) const {
    std::vector<PlacedAnnotation> placed;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        // Ids start at 1, so that 0 can mean no twin below and twin - 1 is the index into
        // annotations.
        placed.push_back({AnnotationId(i + 1), int(i), annotations[i]});
    }
    const QHash<AnnotationId, AnnotationId> paired = twins(placed);
    std::vector<Annotation> kept;
    for (const PlacedAnnotation& one : placed) {
        const AnnotationId twin = paired.value(one.id, 0);
        if (twin == 0 || twin == one.id) {
            kept.push_back(one.annotation);
            continue;
        }
        // Of a pair the one leaning left stays; of two leaning alike (a
        // pair across the line), the earlier.
        const Annotation& other = annotations[twin - 1];
        const bool left = leansLeft(one.annotation);
        // With the axis at 100, an arrow from (90,10) to (109,50) and its twin both have edges
        // adding up to 199, so neither leans left and the lower id decides.
        if (left != leansLeft(other) ? left : one.id < twin) {
            kept.push_back(one.annotation);
        }
    }
    return kept;
}

std::optional<Annotation> AnnotationTwins::withOwnTwinPoint(const Annotation& annotation, int index,
                                                            QPoint point) const {
    // The shift is taken before the move and kept through it. With the axis at 100, a rectangle
    // from 95 to 105 has shift 1, and across takes 95 to 105 and 105 to 95.
    const std::optional<int> shift = ownTwinShift(annotation);
    if (!shift || index < 0 || index >= int(annotation.points.size())) {
        return std::nullopt;
    }
    // The mirror image of x, moved as this drawing's own is.
    const auto across = [&](int x) { return 2 * axis_ - 1 - x + *shift; };
    Annotation result = annotation;
    std::vector<QPoint>& points = result.points;
    // Relies on a rectangle having exactly two points, so that 1 - index is the other corner.
    if (annotation.kind == AnnotationKind::rectangle) {
        // The corner goes there; the other keeps its height and mirrors its
        // side.
        QPoint& other = points[std::size_t(1 - index)];
        other.setX(across(point.x()));
        points[std::size_t(index)] = point;
        // A corner dragged past the centre changes sides, so the corners are ordered again, and
        // index may then name the other one.
        const QRect box = AnnotationRules::bounds(result);
        points = {box.topLeft(), box.bottomRight()};
        // Both edges count in the box, so a width or height of 1 means that the corners share a
        // column or a row.
        if (box.width() <= 1 || box.height() <= 1) {
            return std::nullopt;
        }
        return result;
    }
    const QPoint old = annotation.points[std::size_t(index)];
    const QPoint partnerAt(across(old.x()), old.y());
    int partner = -1;
    for (int i = 0; i < int(points.size()); ++i) {
        // The point itself wins over another at the same place, so a point on the line is not
        // taken for half of a pair.
        if (points[std::size_t(i)] == partnerAt && (partner < 0 || i == index)) {
            partner = i;
        }
    }
    if (partner < 0 || partner == index) {
        // On the line (or alone, as a note is): it moves only along it.
        points[std::size_t(index)] = QPoint(old.x(), point.y());
    } else {
        points[std::size_t(index)] = point;
        points[std::size_t(partner)] = QPoint(across(point.x()), point.y());
    }
    return result;
}
