#pragma once

#include "field/FigureBinding.h"
#include "layout/DragGuides.h"
#include "layout/FigureId.h"
#include "layout/GridSnap.h"
#include "layout/GroupDragPlan.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FieldFigureItems;
class FigureCommands;
class LayoutDocument;
class TDragAutoScroll;
class TFieldFigure;
class TFieldView;

// What the user does on the field, turned into selection changes and
// commands on the layout: a press selects (with Shift or Ctrl it adds or
// takes away), a drag moves the figure or the selection with it (shown as
// it goes, one step when let go, scrolling the field near its edges and
// snapping to the grid when asked), a band over the empty field selects
// what it touches, a figure's own buttons and the right and middle buttons
// turn and delete it, and the keys act on the selection.
class FieldEditTool : public QObject, public FigureBinding {
    Q_OBJECT
public:
    FieldEditTool(LayoutDocument& document, FigureCommands& commands, FieldFigureItems& items,
                  TFieldView* view, QObject* parent = nullptr);
    ~FieldEditTool() override;

    // Snapping a dragged figure's centre to this grid; none drags freely.
    // Alt held during a drag places the figure freely all the same.
    void setSnap(std::optional<GridSnap> snap) { snap_ = std::move(snap); }
    // How near, in screen pixels, the dragged figure's centre is drawn to
    // the field's centre and middle lines and to the lines through the
    // other figures' centres, whatever the zoom. Within it a guide wins
    // over the grid; Alt suspends both.
    static constexpr double guideReach = 5;

    // The keys' commands on the selection.
    void deleteSelection();
    void turnSelection(int steps);
    void nudgeSelection(QPoint by);
    void selectAll();
    void selectNone();

    // Where a new figure's centre goes, in field coordinates. Zoomed out,
    // where the field shows smaller than its area, the middle of the part
    // of the field that shows; otherwise the middle of the field area's
    // outer size, or, where that falls off the field (an area larger than
    // the field), the middle of the part that shows. With symmetry on, along
    // the field the middle of the part of the left half that shows, or of
    // the right half's when less of the left half shows than a box this
    // wide needs.
    QPoint newFigureCentre(QSize box = {}) const;

    // The figure a drag moves, while one runs; 0 otherwise.
    FigureId draggedId() const;
    // Its box where the drag shows it now.
    std::optional<QRect> draggedBox() const;
    // Where the drag shows each figure it moves (their boxes' left and
    // top); empty when none runs.
    QHash<FigureId, QPoint> draggedPlaces() const;
    bool isDragging() const { return drag_.has_value(); }

    void figurePressed(TFieldFigure& figure, Qt::KeyboardModifiers keys) override;
    void figureDragged(TFieldFigure& figure, QPoint wanted, Qt::KeyboardModifiers keys) override;
    void figureReleased(TFieldFigure& figure) override;
    void figureTurnAsked(TFieldFigure& figure, quint8 step) override;
    void figureDeleteAsked(TFieldFigure& figure) override;
    void figureBoxWritten(TFieldFigure& figure, const QRect& box) override;

Q_SIGNALS:
    // A drag showed its figures somewhere else.
    void dragMoved();
    // Why symmetry holds a drag back (a pair meeting on the centre line, a
    // figure kept on it); once a drag.
    void refused(const QString& text);

private:
    struct Drag {
        GroupDragPlan plan;
        // Where the drag shows each member, in the plan's order; empty
        // until the first move.
        std::vector<std::pair<FigureId, QPoint>> places;
        // The lines of the figures that stay, and the field's.
        DragGuides guides;
        // Whether the status line was told that twins met, or that a figure
        // is held on the line.
        bool toldMeeting;
        bool toldHeld;
    };
    // The place the leader of the drag is asked to, and the guides it went
    // to on the way.
    DragGuides::Snap askedPlace(QPoint onField, QSize size, Qt::KeyboardModifiers keys) const;
    void showGuidesMet(const DragGuides::Snap& asked, QRect leaderBox);
    QPoint scroll() const;
    int middleOfShownHalf(const QRect& shown, int width) const;
    void tellLimits(const GroupDragPlan::Move& move, bool sideways);
    // A drag's figures were changed under it (an undo while the button is
    // held): it starts again from where they are.
    void abandonDragOf(const QList<FigureId>& ids);

    LayoutDocument& document_;
    FigureCommands& commands_;
    FieldFigureItems& items_;
    TFieldView* view_;
    std::optional<GridSnap> snap_;
    std::optional<Drag> drag_;
    // A plain press on a figure of a larger selection keeps the selection
    // for a drag; released without moving, only that figure stays selected.
    FigureId narrowOnRelease_ = 0;
    std::unique_ptr<TDragAutoScroll> autoScroll_;
};
