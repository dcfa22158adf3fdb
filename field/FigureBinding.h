#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>
#include <QtGlobal>

class TFieldFigure;

// What a figure placed from a layout does instead of changing itself: it
// shows its record, so whatever the user does to it, and whatever its own
// accessors are asked to write, goes to the layout through here, and comes
// back to it as the record changes. Positions are viewport coordinates of
// the field area, as the figure's accessors give them.
class FigureBinding {
public:
    // A press on the figure's picture, with the keys held.
    virtual void figurePressed(TFieldFigure& figure, Qt::KeyboardModifiers keys) = 0;
    // A drag move: the left and top that keep the grabbed point under the
    // pointer, before any limit.
    virtual void figureDragged(TFieldFigure& figure, QPoint wanted, Qt::KeyboardModifiers keys) = 0;
    // The left button that dragged the figure was let go.
    virtual void figureReleased(TFieldFigure& figure) = 0;
    // A turn (its button, the right button, its accessors) to step.
    virtual void figureTurnAsked(TFieldFigure& figure, quint8 step) = 0;
    // A delete (its button, the middle button), before the figure hands
    // itself to deferred release.
    virtual void figureDeleteAsked(TFieldFigure& figure) = 0;
    // One of its accessors was asked to give its box this place or size.
    virtual void figureBoxWritten(TFieldFigure& figure, const QRect& box) = 0;

protected:
    ~FigureBinding() = default;
};
