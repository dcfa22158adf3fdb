#pragma once

#include "layout/Annotation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class AnnotationBinding;
class LayoutDocument;
class TAnnotationItem;
class TAnnotationLayer;
class TFieldView;

// The layout's annotations as the field shows them: one TAnnotationItem per
// record, above every bunker, in the records' order, marked while selected.
// It follows the model's notices and touches only the annotations they
// name. The whole layer may be hidden (nothing of it shows or is caught)
// or locked (it shows, but presses go to the bunkers beneath); either lets
// go of the annotations in the selection.
class FieldAnnotationItems : public QObject {
    Q_OBJECT
public:
    // Above the bunkers however many are placed later, below the measuring
    // line.
    static constexpr qreal baseZ = 5e8;

    FieldAnnotationItems(LayoutDocument& document, TFieldView* view, QObject* parent = nullptr);
    ~FieldAnnotationItems() override;

    void setBinding(AnnotationBinding* binding);

    TAnnotationItem* itemOf(AnnotationId id) const { return items_.value(id, nullptr); }
    int count() const { return int(items_.size()); }

    bool isShown() const { return shown_; }
    bool isLocked() const { return locked_; }
    // Whether presses, the band and Ctrl+A reach the annotations.
    bool isCatchable() const { return shown_ && !locked_; }
    void setShown(bool shown);
    void setLocked(bool locked);

    // An annotation shown moved by a field offset while its record stays
    // as it is (a drag on its way); those of one group move alike (how
    // they follow the drag, from 1), and are shown from one picture.
    struct Moved {
        AnnotationId id = 0;
        QPointF offset;
        int group = 1;
    };
    void preview(const std::vector<Moved>& moved);
    // Shows the annotation drawn as given while its record stays as it is
    // (a point dragged).
    void previewShape(AnnotationId id, const Annotation& annotation);
    // Shows them as their records are again.
    void showRecords(const QList<AnnotationId>& ids);

Q_SIGNALS:
    // The layer was shown, hidden, locked or unlocked.
    void catchableChanged(bool catchable);

private:
    void add(const QList<AnnotationId>& ids);
    void remove(const QList<AnnotationId>& ids);
    void reset();
    void restack();
    void dropFromSelection();
    void applyCatchable();
    TAnnotationItem* make(const AnnotationRecord& record);
    void clearItems();

    LayoutDocument& document_;
    QPointer<TFieldView> view_;
    AnnotationBinding* binding_ = nullptr;
    QHash<AnnotationId, TAnnotationItem*> items_;
    // Every lane and zone not being dragged, painted as one picture.
    std::unique_ptr<TAnnotationLayer> layer_;
    bool shown_ = true;
    bool locked_ = false;
};
