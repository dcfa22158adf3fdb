#pragma once

#include "layout/LayoutSnapshot.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class FigureCommands;
class LayoutDocument;

// Lining the selected figures up and spacing them evenly, each as one step
// of the document's history. Edges are those of what a figure shows (a
// beam's bar, a turned bunker's diamond), not of its box; centres are the
// boxes' centres, where the crew's tape goes. With symmetry on, a figure
// and its twin count as one: the figure that leads (the one in the left
// half when both are selected) is lined up and its twin follows mirrored,
// so a symmetric selection stays symmetric; a figure on the centre line
// keeps to it and takes part only across the field. A figure is never put
// past its drag limits: it stops at the edge, and the status line says so.
class FigureArrangement : public QObject {
    Q_OBJECT
public:
    enum class Operation {
        alignLeft,    // left edges onto the leftmost
        alignCentres, // centres onto one line across the field, the middle of them all
        alignRight,
        alignTops,
        alignMiddles, // centres onto one line along the field
        alignBottoms,
        spreadAlong,  // equal steps between centres along the field, the outermost staying
        spreadAcross, // the same across the field
    };
    // What a figure shows, in field coordinates.
    using Extent = std::function<QRect(const LayoutFigure&)>;

    FigureArrangement(LayoutDocument& document, FigureCommands& commands, Extent extent,
                      QObject* parent = nullptr);

    // How many selected figures the operation needs: two to line up, three
    // to space.
    static int fewestFigures(Operation operation);
    // The step's name in the history.
    static QString stepText(Operation operation);
    bool canArrange(Operation operation) const;

    void arrange(Operation operation);

Q_SIGNALS:
    // What kept the step from doing all it was asked: an edge of the field,
    // symmetry, nothing to move.
    void refused(const QString& text);

private:
    LayoutDocument& document_;
    FigureCommands& commands_;
    Extent extent_;
};
