#pragma once

#include "layout/Annotation.h"

#include <QRect>
#include <QSize>

// What makes an annotation one, and how it is kept on the plan. The plan
// runs from 0 to its width and from 0 to its height inclusive: a point on
// its right edge is still on it.
class AnnotationRules {
public:
    static constexpr int maxAnnotations = 1024;
    static constexpr int minPolygonCorners = 3;
    // Enough for any zone of a field; a full layout of such zones still
    // saves into a file its readers take.
    static constexpr int maxPolygonCorners = 12;
    // A note is a few words; it keeps to one line (ShortText's rules).
    static constexpr int maxNoteLength = 80;

    enum class Fault {
        none,
        pointCount,     // not as many points as its kind has
        offPlan,        // a point outside the plan
        emptyRectangle, // a rectangle without width or height, or its corners the wrong way
        strayArrow,     // an arrow on what is not a lane
        strayText,      // a text on what is not a note
        noteText,       // a note without a text, or with one that is not a ShortText
    };

    static int minPoints(AnnotationKind kind);
    static int maxPoints(AnnotationKind kind);
    static Fault fault(const Annotation& annotation, QSize plan);

    // The smallest rectangle holding its points, from the least corner to
    // the greatest, both included.
    static QRect bounds(const Annotation& annotation);
    static Annotation translated(Annotation annotation, QPoint by);
    // The plan's points, both edges included.
    static QRect planArea(QSize plan) {
        return QRect(QPoint(0, 0), QPoint(plan.width(), plan.height()));
    }
    // Every point brought into the area (a part of the plan), a
    // rectangle's corners put in order and the attributes its kind does not
    // have cleared.
    static Annotation keptIn(Annotation annotation, const QRect& area);
    static QPoint inside(QPoint point, const QRect& area);
    // The top-left corners its bounds may take inside the area.
    static QRect placeLimits(const Annotation& annotation, const QRect& area);
};
