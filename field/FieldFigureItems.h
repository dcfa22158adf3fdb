#pragma once

#include "field/FigurePlacement.h"
#include "layout/FigureId.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <utility>
#include <vector>

class FigureBinding;
class LayoutDocument;
class MasterPictures;
class TFieldFigure;
struct FigureRecord;

// The layout as the field shows it: one TFieldFigure for every figure
// record, in the records' order (later ones drawn above earlier ones),
// each showing its record's kind, box and turn, with the selection's
// outline and the sheet's label background. It follows the model's notices
// and touches only the figures they name: a group moved at once moves each
// figure once. A figure it cannot set up stays on the list unloaded, as a
// figure made outside the layout does, and the layout does not take the
// record that asked for it.
class FieldFigureItems : public QObject {
    Q_OBJECT
public:
    FieldFigureItems(LayoutDocument& document, const MasterPictures& masters,
                     QObject* parent = nullptr);
    ~FieldFigureItems() override;

    // Where figures go and what each new one gets, asked for every figure
    // made from now on. Must be set before the first figure is made.
    void setPlacementSource(std::function<FigurePlacement()> source);
    // What the figures made from records report to; none leaves them to
    // themselves.
    void setBinding(FigureBinding* binding);

    // The figures on the field: those of the records in list order, then
    // any made outside the layout. Entries may be empty for a moment.
    QList<TFieldFigure*>& figures() { return figures_; }
    const QList<TFieldFigure*>& figures() const { return figures_; }
    // The figure showing a record; none for an identity without one.
    TFieldFigure* figureOf(FigureId id) const { return byId_.value(id, nullptr); }
    // The record a figure shows; 0 for a figure of no record.
    FigureId idOf(const TFieldFigure* figure) const { return ids_.value(figure, 0); }

    // A new, empty figure with the defaults, for no record, appended to the
    // list; none when the list is full. Throws AppError "Error try create
    // Field Figure :(" when it cannot be set up; it then stays in the list.
    TFieldFigure* createUnlisted();
    // Destroys the figures of no record.
    void dropUnlisted();
    // Drops empty entries from the list.
    void compact();

    // Shows the records' figures with their boxes' left and top at these
    // field points while the records stay as they are (a drag on its way).
    void preview(const std::vector<std::pair<FigureId, QPoint>>& places);
    // Shows the records' figures as the records are again.
    void showRecords(const QList<FigureId>& ids);

    // Whether the bunkers' own names show beside their codes.
    bool namesShown() const { return namesShown_; }
    void setNamesShown(bool shown);

private:
    void add(const QList<FigureId>& ids);
    void remove(const QList<FigureId>& ids);
    void change(const QList<FigureId>& ids);
    void reset();
    void followSheet();
    void mark(const QList<FigureId>& ids, bool selected);

    // A figure with the defaults at the end of the list; throws as
    // createUnlisted does.
    TFieldFigure* make();
    // The figure of a record, set up and in its place on the list and in
    // the drawing order; none when it cannot be made (the layout refuses
    // the record).
    TFieldFigure* show(const FigureRecord& record);
    void showState(TFieldFigure* figure, FigureId id);
    void showName(TFieldFigure* figure, const QString& name) const;
    void restack(int fromIndex);
    void destroy(TFieldFigure* figure);
    QPoint scroll() const;

    LayoutDocument& document_;
    const MasterPictures& masters_;
    std::function<FigurePlacement()> placementSource_;
    FigurePlacement placement_;
    FigureBinding* binding_ = nullptr;
    QList<TFieldFigure*> figures_;
    QHash<FigureId, TFieldFigure*> byId_;
    QHash<const TFieldFigure*, FigureId> ids_;
    bool labelsTransparent_ = true;
    bool namesShown_ = true;
};
