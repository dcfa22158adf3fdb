#pragma once

#include "layout/CrewCoordinates.h"
#include "layout/FigureId.h"
#include "layout/LayoutSnapshot.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class FigureCommands;
class LayoutDocument;

// Typed values for figures, each set as one step of the history: where a
// figure's centre stands from the centre line and from a sideline, and its
// turn, for one figure or for several at once (all put on one line). A
// typed place is met as exactly as a box on whole pixels allows, never
// rounded to the grid; a place past the drag limits is brought inside them
// and the status line says so. Symmetry places the twins as a drag does
// (FigureCommands::place): a twin follows mirrored, a figure taken off the
// centre line gains one, a pair put on the line becomes one figure.
class FigurePropertyCommands : public QObject {
    Q_OBJECT
public:
    FigurePropertyCommands(LayoutDocument& document, FigureCommands& commands,
                           QObject* parent = nullptr);

    // Each figure's centre this many metres from the centre line, negative
    // to the left of it.
    void setFromCentreLine(const QList<FigureId>& ids, double metres);
    // Each figure's centre this many metres from the sideline; with none,
    // each from the sideline it is nearer now.
    void setFromSideline(const QList<FigureId>& ids,
                         std::optional<CrewCoordinates::Sideline> sideline, double metres);
    // Each figure turned to this many degrees clockwise from how its
    // toolbar button shows it, to the nearest step of 45.
    void setTurn(const QList<FigureId>& ids, double degrees);

Q_SIGNALS:
    // The value typed could not be met as it was (a place past the edge, a
    // turn between steps).
    void refused(const QString& text);

private:
    // The figures left of the centre line first: a twin named after the
    // figure it mirrors follows it.
    QList<FigureId> inOrder(const QList<FigureId>& ids) const;
    // Places the figures, each box's left and top from wanted, inside the
    // drag limits; says so when a box had to be brought inside.
    void placeAll(const QList<FigureId>& ids,
                  const std::function<QPoint(const LayoutFigure&)>& wanted);

    LayoutDocument& document_;
    FigureCommands& commands_;
};
