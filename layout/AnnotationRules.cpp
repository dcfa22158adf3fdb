/*
 * Decides what a well-formed annotation is and does the geometry that keeps one on the plan.
 * keptIn repairs what can be repaired (points outside, corners out of order, an arrow or text on
 * the wrong kind), and fault then names the first rule still broken. All functions work on values
 * and keep no state. Rectangles here are QRects whose right and bottom are the last points inside.
 */
#include "layout/AnnotationRules.h"

#include "layout/ShortText.h"

#include <algorithm>

int AnnotationRules::minPoints(AnnotationKind kind) {
    switch (kind) {
    case AnnotationKind::lane:
    case AnnotationKind::rectangle:
        return 2;
    case AnnotationKind::polygon:
        return minPolygonCorners;
    case AnnotationKind::note:
        break;
    }
    return 1;
}

int AnnotationRules::maxPoints(AnnotationKind kind) {
    return kind == AnnotationKind::polygon ? maxPolygonCorners : minPoints(kind);
}

AnnotationRules::Fault AnnotationRules::fault(const Annotation& annotation, QSize plan) {
    const int count = int(annotation.points.size());
    // Checked first because the rectangle test below reads the first and last point, which an
    // empty list does not have.
    if (count < minPoints(annotation.kind) || count > maxPoints(annotation.kind)) {
        return Fault::pointCount;
    }
    const QRect area = planArea(plan);
    for (const QPoint point : annotation.points) {
        if (!area.contains(point)) {
            return Fault::offPlan;
        }
    }
    if (annotation.kind == AnnotationKind::rectangle) {
        const QPoint first = annotation.points.front();
        const QPoint second = annotation.points.back();
        // Equal coordinates count as empty, and so do corners given in the wrong order; keptIn
        // puts them in order.
        if (second.x() <= first.x() || second.y() <= first.y()) {
            return Fault::emptyRectangle;
        }
    }
    if (annotation.arrow && annotation.kind != AnnotationKind::lane) {
        return Fault::strayArrow;
    }
    if (annotation.kind != AnnotationKind::note) {
        return annotation.text.isEmpty() ? Fault::none : Fault::strayText;
    }
    if (annotation.text.isEmpty() ||
        ShortText::fault(annotation.text, maxNoteLength) != ShortText::Fault::none) {
        return Fault::noteText;
    }
    return Fault::none;
}

QRect AnnotationRules::bounds(const Annotation& annotation) {
    if (annotation.points.empty()) {
        return {};
    }
    QPoint least = annotation.points.front();
    QPoint greatest = least;
    for (const QPoint point : annotation.points) {
        least = QPoint(std::min(least.x(), point.x()), std::min(least.y(), point.y()));
        greatest = QPoint(std::max(greatest.x(), point.x()), std::max(greatest.y(), point.y()));
    }
    // Both corners belong to the box, so a single point gives 1 by 1, and points (10,10) and
    // (30,20) give 21 by 11.
    return QRect(least, greatest);
}

// Nothing is clamped here; the caller brings a shift that is already within limits.
Annotation AnnotationRules::translated(Annotation annotation, QPoint by) {
    for (QPoint& point : annotation.points) {
        point += by;
    }
    return annotation;
}

// The area must not be empty: std::clamp needs its lower bound to be no greater than its upper
// one.
QPoint AnnotationRules::inside(QPoint point, const QRect& area) {
    return {std::clamp(point.x(), area.left(), area.right()),
            std::clamp(point.y(), area.top(), area.bottom())};
}

Annotation AnnotationRules::keptIn(Annotation annotation, const QRect& area) {
    for (QPoint& point : annotation.points) {
        point = inside(point, area);
    }
    if (annotation.kind == AnnotationKind::rectangle && annotation.points.size() == 2) {
        // A rectangle wholly beyond one edge collapses onto it and is left without width or
        // height, which fault reports.
        const QRect box = bounds(annotation);
        annotation.points = {box.topLeft(), box.bottomRight()};
    }
    if (annotation.kind != AnnotationKind::lane) {
        annotation.arrow = false;
    }
    if (annotation.kind != AnnotationKind::note) {
        annotation.text.clear();
    }
    return annotation;
}

// Gives the places the box's top-left corner may take, not the box itself. In an area from 0 to
// 99, a box 21 wide may start from 0 to 99 - 20 = 79. A box larger than the area keeps one place,
// the area's left or top edge.
QRect AnnotationRules::placeLimits(const Annotation& annotation, const QRect& area) {
    const QRect box = bounds(annotation);
    // QRect's right and bottom are its last points: the span is one less
    // than its width.
    return QRect(area.topLeft(), QPoint(std::max(area.left(), area.right() - (box.width() - 1)),
                                        std::max(area.top(), area.bottom() - (box.height() - 1))));
}
