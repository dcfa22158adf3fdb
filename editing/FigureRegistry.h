#pragma once

#include "layout/FigureEdit.h"
#include "layout/FigureId.h"
#include "editing/FigurePlacement.h"
#include "layout/GroupDragPlan.h"
#include "layout/LayoutSnapshot.h"
#include "field/TFieldFigure.h"
#include "field/pictures/TPNGObject.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class MasterPictures;
class TDragAutoScroll;
class TFieldFigure;
struct ExportFigure;

// The ordered list of placed figures and everything that adds to it or takes
// from it: creating figures with the program-wide defaults, placing a new
// figure of a kind, removing deleted ones, clearing, mirroring the left half
// onto the right. It owns the figures (as their QObject parent, the window
// in the placement), gives each an identity, keeps the selection, moves a
// selected group along with the figure the pointer drags, and tells whoever
// listens what changed.
class FigureRegistry : public QObject {
    Q_OBJECT
public:
    static constexpr int maxFigures = 512;

    // Which figures move along with a dragged one, and how: the selection,
    // and with symmetry on their twins. Asked at the start of every drag.
    using DragGroupSource = std::function<std::vector<GroupDragPlan::Member>(FigureId dragged)>;
    // Where a dragged figure's box goes for the left and top the pointer
    // asks for (field coordinates), with the keys held: snapping to a grid.
    using DragSnap =
        std::function<QPoint(QPoint wantedTopLeft, QSize boxSize, Qt::KeyboardModifiers keys)>;

    explicit FigureRegistry(const MasterPictures& masters, QObject* parent = nullptr);
    ~FigureRegistry() override;

    // Must be set before the first figure is created: a fixed placement,
    // or a source asked again for each new figure.
    void setPlacement(const FigurePlacement& placement) { placement_ = placement; }
    void setPlacementSource(std::function<FigurePlacement()> source) {
        placementSource_ = std::move(source);
        placement_ = placementSource_();
    }
    const FigurePlacement& placement() const { return placement_; }

    // The list; entries may be empty for a moment and every walker skips them.
    QList<TFieldFigure*>& figures() { return figures_; }
    const QList<TFieldFigure*>& figures() const { return figures_; }
    int count() const { return static_cast<int>(figures_.size()); }
    bool isFull() const { return count() >= maxFigures; }

    // Whether the kind labels of all figures, present and future, let the
    // field show through.
    bool labelsTransparent() const { return labelsTransparent_; }
    void setLabelsTransparent(bool transparent);

    // A new, empty figure with the defaults, appended to the list; none when
    // the list is full. Throws AppError "Error try create Field Figure :("
    // when it cannot be set up (it then stays in the list).
    TFieldFigure* create();
    // A new figure of the kind named by code, its box centred at centre
    // (viewport coordinates). An unknown code leaves the new figure empty.
    TFieldFigure* addKind(const QString& code, QPoint centre);
    // Where a new figure's centre goes, in viewport coordinates. Zoomed
    // out, where the field shows smaller than its area, the middle of the
    // part of the field that shows; otherwise the middle of the field area's
    // outer size in field pixels, or, where that falls off the field (an
    // area larger than the field), the middle of the part that shows.
    QPoint newFigureCentre() const;
    // The state of a figure of the kind placed new with its centre there
    // (viewport coordinates); none for an unknown code.
    std::optional<LayoutFigure> newFigureEntry(const QString& code, QPoint centre) const;
    // A figure of the kind as a snapshot records it, with the identity
    // given (none: a new one). Throws AppError when the list is full or the
    // code unknown.
    TFieldFigure* restore(const LayoutFigure& figure, FigureId id = 0);

    // A restored figure put at index in the list, drawn in its list place
    // among the others. Throws AppError as restore does.
    TFieldFigure* insertAt(int index, const LayoutFigure& figure, FigureId id = 0);
    // Destroys the figure at index at once.
    void removeAt(int index);
    // Gives the figure at index this box and step.
    void setStateAt(int index, const LayoutFigure& state);
    void setState(TFieldFigure* figure, const LayoutFigure& state);
    // Makes an edit (or its reverse, to undo it): figures leave, change and
    // join as it says. Throws AppError when a figure cannot be placed.
    void apply(const FigureEdit& edit);
    // The figure as a snapshot records it.
    LayoutFigure entryOf(TFieldFigure* figure) const;
    // The figure turned to step by single turns from where it is: its box
    // re-centred as a turn re-centres it.
    LayoutFigure turnedEntry(TFieldFigure* figure, quint8 step) const;
    static LayoutFigure turnedEntry(const LayoutFigure& entry, int nominalSide, quint8 step);

    // Identities: every listed figure has one; 0 for a figure not listed.
    FigureId idOf(const TFieldFigure* figure) const { return ids_.value(figure, 0); }
    TFieldFigure* figureWithId(FigureId id) const { return byId_.value(id, nullptr); }
    int indexOfId(FigureId id) const;
    // An identity no figure has had yet.
    FigureId newId() { return nextId_++; }
    // Every figure with its identity and list place, as a snapshot records it.
    std::vector<PlacedFigure> placedFigures() const;

    // Drops every entry of the figure's name from the list (the figure is
    // being deleted and releases itself).
    void remove(TFieldFigure* figure);
    // Drops empty entries and reports the count.
    void compact();
    // Destroys every figure at once.
    void clear();
    // While held, the count is reported once, at the last release, for all
    // the figures placed and removed in between: a layout of hundreds opens
    // without the counters redrawn for each figure.
    void holdCountReports() { ++countHolds_; }
    void releaseCountReports();
    // Adds the mirror image of every figure wholly in the left half of the
    // playing area. betweenCopies runs after each copy. Throws AppError
    // "Error try mirroring field :(" when a copy cannot be made; the copies
    // made so far stay.
    void mirrorLeftHalf(const std::function<void()>& betweenCopies);

    // The figures as the export needs them (pictures borrowed from the
    // figures, boxes in viewport coordinates), in list order.
    std::vector<ExportFigure> exportFigures() const;
    // The figures as plain data, in list order.
    LayoutSnapshot snapshot() const;

    // A figure's box in field coordinates.
    QRect fieldBox(TFieldFigure* figure) const;
    // The box's left and top as far as a drag may take them: the playing
    // area, in field coordinates.
    QRect dragLimits(TFieldFigure* figure) const;
    QRect dragLimits(QSize boxSize) const;

    // The selection, in list order. The figure last pressed or added, while
    // selected, is the current one; it is what the readout follows.
    QList<TFieldFigure*> selection() const;
    QList<FigureId> selectedIds() const;
    bool isSelected(const TFieldFigure* figure) const;
    TFieldFigure* selected() const;
    // Only this figure selected; none for nullptr.
    void select(TFieldFigure* figure);
    void setSelection(const QList<FigureId>& ids);
    void addToSelection(const QList<FigureId>& ids);
    void toggleSelected(TFieldFigure* figure);
    void selectAll();
    // The figures whose box touches the rectangle (field coordinates).
    QList<FigureId> figuresTouching(const QRectF& fieldRect) const;

    void setDragGroupSource(DragGroupSource source) { dragGroupSource_ = std::move(source); }
    void setDragSnap(DragSnap snap) { dragSnap_ = std::move(snap); }
    // The figure being dragged, while a drag runs.
    TFieldFigure* draggedFigure() const;

Q_SIGNALS:
    void figureAdded(TFieldFigure* figure);
    // The figure that stood at index is leaving the list.
    void figureRemoved(TFieldFigure* figure, int index);
    // Every figure is about to go at once.
    void aboutToClear();
    // A drag ended with figures somewhere else; each entry is a figure's
    // identity and its box in field coordinates before the drag.
    void figuresMoved(const QList<QPair<FigureId, QRect>>& from);
    void figureTurned(TFieldFigure* figure);
    void countChanged(int count);
    void selectionChanged();

private:
    void loadKind(TFieldFigure* figure, const QString& code);
    void turnTo(TFieldFigure* figure, quint8 step);
    void restack(int fromIndex);
    void watch(TFieldFigure* figure);
    void forget(TFieldFigure* figure);
    void markSelected(TFieldFigure* figure, bool selected);
    void changeSelection(const QList<FigureId>& ids, FigureId current);

    void figurePressed(TFieldFigure* figure);
    void noteDragStart(TFieldFigure* figure);
    void followDrag(TFieldFigure* figure);
    void finishDrag(TFieldFigure* figure);
    void placeAt(TFieldFigure* figure, QPoint fieldTopLeft);

    const MasterPictures& masters_;
    FigurePlacement placement_;
    std::function<FigurePlacement()> placementSource_;
    QList<TFieldFigure*> figures_;
    bool labelsTransparent_ = false;
    int countHolds_ = 0;
    bool countPending_ = false;
    QHash<const TFieldFigure*, FigureId> ids_;
    QHash<FigureId, TFieldFigure*> byId_;
    FigureId nextId_ = 1;
    QSet<FigureId> selection_;
    FigureId current_ = 0;
    // A plain press on a figure of a larger selection keeps the selection
    // for a drag; released without moving, only that figure stays selected.
    FigureId narrowOnRelease_ = 0;
    std::optional<GroupDragPlan> drag_;
    DragGroupSource dragGroupSource_;
    DragSnap dragSnap_;
    std::unique_ptr<TDragAutoScroll> autoScroll_;
};
