#pragma once

#include "editing/FigurePlacement.h"
#include "editing/LayoutSnapshot.h"
#include "field/TFieldFigure.h"
#include "field/pictures/TPNGObject.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class MasterPictures;
class TDragAutoScroll;
class TFieldFigure;
struct ExportFigure;

// The ordered list of placed figures and everything that adds to it or takes
// from it: creating figures with the program-wide defaults, placing a new
// figure of a kind, removing deleted ones, clearing, mirroring the left half
// onto the right. It owns the figures (as their QObject parent, the window
// in the placement) and tells whoever listens what changed.
class FigureRegistry : public QObject {
    Q_OBJECT
public:
    static constexpr int maxFigures = 512;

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
    // Where a new figure's centre goes, in viewport coordinates: the middle
    // of the field area's outer size in field pixels, or, where that falls
    // off the field (an area larger than the field at its zoom), the middle
    // of the part of the field that shows.
    QPoint newFigureCentre() const;
    // A figure of the kind as a snapshot records it. Throws AppError when
    // the list is full or the code unknown.
    TFieldFigure* restore(const LayoutFigure& figure);

    // A restored figure put at index in the list, drawn in its list place
    // among the others. Throws AppError as restore does.
    TFieldFigure* insertAt(int index, const LayoutFigure& figure);
    // Destroys the figure at index at once.
    void removeAt(int index);
    // Gives the figure at index this box and step.
    void setStateAt(int index, const LayoutFigure& state);
    // The figure as a snapshot records it.
    LayoutFigure entryOf(TFieldFigure* figure) const;
    // The figure turned to step by single turns from where it is: its box
    // re-centred as a turn re-centres it.
    LayoutFigure turnedEntry(TFieldFigure* figure, quint8 step) const;

    // Drops every entry of the figure's name from the list (the figure is
    // being deleted and releases itself).
    void remove(TFieldFigure* figure);
    // Drops empty entries and reports the count.
    void compact();
    // Destroys every figure at once.
    void clear();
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

    // The figure last pressed, which the keys act on; none after it goes
    // or the selection is cleared.
    TFieldFigure* selected() const { return selected_; }
    void select(TFieldFigure* figure);

Q_SIGNALS:
    void figureAdded(TFieldFigure* figure);
    // The figure that stood at index is leaving the list.
    void figureRemoved(TFieldFigure* figure, int index);
    // Every figure is about to go at once.
    void aboutToClear();
    // A drag ended with the figure somewhere else; from is its box in field
    // coordinates before the drag.
    void figureMoved(TFieldFigure* figure, QRect from);
    void figureTurned(TFieldFigure* figure);
    void countChanged(int count);
    void selectionChanged(TFieldFigure* figure);

private:
    void loadKind(TFieldFigure* figure, const QString& code);
    void turnTo(TFieldFigure* figure, quint8 step);
    void restack(int fromIndex);
    void watch(TFieldFigure* figure);

    void noteDragStart(TFieldFigure* figure);
    void finishDrag(TFieldFigure* figure);

    const MasterPictures& masters_;
    FigurePlacement placement_;
    std::function<FigurePlacement()> placementSource_;
    QList<TFieldFigure*> figures_;
    bool labelsTransparent_ = false;
    // Boxes of the figures being dragged, as they were before the drag.
    QHash<TFieldFigure*, QRect> dragStarts_;
    QPointer<TFieldFigure> selected_;
    std::unique_ptr<TDragAutoScroll> autoScroll_;
};
