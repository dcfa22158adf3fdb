#pragma once

#include "layout/FigureId.h"

#include <QList>
#include <QObject>
#include <QSet>

class LayoutModel;

// The figures chosen for what the user does next, kept beside the layout
// and by identity. The one last pressed or added, while chosen, is the
// current one. Figures that leave the layout leave the selection.
class LayoutSelection : public QObject {
    Q_OBJECT
public:
    explicit LayoutSelection(const LayoutModel& model, QObject* parent = nullptr);

    // In list order.
    QList<FigureId> ids() const;
    bool contains(FigureId id) const { return ids_.contains(id); }
    bool isEmpty() const { return ids_.isEmpty(); }
    int size() const { return int(ids_.size()); }
    // 0 when there is none.
    FigureId current() const { return current_; }

    // Exactly these, the current one as given (ignored unless among them);
    // identities the layout does not hold are passed over.
    void set(const QList<FigureId>& ids, FigureId current);
    // These, the last of them current.
    void set(const QList<FigureId>& ids);
    // Only this one; 0 for none.
    void select(FigureId id);
    void add(const QList<FigureId>& ids);
    void toggle(FigureId id);
    void selectAll();
    void clear();

Q_SIGNALS:
    // What joined and what left the selection; either may be empty when
    // only the current one changed.
    void changed(const QList<FigureId>& chosen, const QList<FigureId>& dropped);

private:
    void forget(const QList<FigureId>& ids);

    const LayoutModel& model_;
    QSet<FigureId> ids_;
    FigureId current_ = 0;
};
