#pragma once

#include "layout/Annotation.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>

// How an annotation looks on the field: its palette colour, its line's width
// in field pixels, a zone's see-through fill, a note's font and a lane's
// arrow head.
class AnnotationLook {
public:
    static QColor colour(AnnotationColour colour);
    static qreal lineWidth(AnnotationWidth width);
    // Light enough that the bunkers under a zone stay readable.
    static QColor zoneFill(AnnotationColour colour);
    // At the screen's size, whatever the zoom.
    static QFont noteFont(AnnotationWidth width);
    // The colour a note's text stands out on: its own for the light ones
    // would vanish on white.
    static QColor noteGround(AnnotationColour colour);
    // The head drawn over the lane's end at to, pointing away from from.
    static QPolygonF arrowHead(QPointF from, QPointF to, qreal lineWidth);
};
