#pragma once

#include <QPointF>
#include <Qt>

class TAnnotationItem;

// What an annotation drawn from the layout does when the user presses,
// drags, lets go of or double-clicks it: it only tells, and the layout's
// commands change it. Positions are field coordinates.
class AnnotationBinding {
public:
    // handle: the point of it whose handle was pressed, -1 for its body.
    virtual void annotationPressed(TAnnotationItem& item, QPointF fieldPos,
                                   Qt::KeyboardModifiers keys, int handle) = 0;
    virtual void annotationDragged(TAnnotationItem& item, QPointF fieldPos,
                                   Qt::KeyboardModifiers keys) = 0;
    virtual void annotationReleased(TAnnotationItem& item) = 0;
    virtual void annotationDoubleClicked(TAnnotationItem& item) = 0;

protected:
    ~AnnotationBinding() = default;
};
