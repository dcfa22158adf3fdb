#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class TFieldFigure;
class TFieldView;

// Scrolls the field area while a figure is dragged near or past an edge of
// the visible part, faster the closer the pointer is to the edge, and keeps
// the figure under the pointer (and inside its limits) as the field moves.
class TDragAutoScroll : public QObject {
    Q_OBJECT
public:
    // Pixels from an edge where scrolling starts, and the most it scrolls
    // in one tick (about a frame).
    static constexpr int edgeZone = 40;
    static constexpr int maxStep = 24;
    static constexpr int tickMs = 16;

    explicit TDragAutoScroll(TFieldView* area, QObject* parent = nullptr);

    // Watches the dragged figure until its drag ends.
    void follow(TFieldFigure* figure);
    void stop();

    // How far to scroll along one axis for the pointer at pos in a view
    // extent pixels long: negative towards the start.
    static int stepFor(int pos, int extent);

private:
    void tick();

    TFieldView* area_;
    QPointer<TFieldFigure> figure_;
    QTimer timer_;
};
