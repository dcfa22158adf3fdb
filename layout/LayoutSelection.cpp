/*
 * Keeps the chosen figures and annotations as two sets of identities, with one chosen figure as
 * the current one, or 0 for none. Requests end in putFigures and putAnnotations, which drop
 * identities the model does not list, work out what was gained and lost, and signal only a real
 * difference. The sets have no order, so ids and annotationIds walk the model to answer in list
 * order. Removals and resets in the model are followed by its signals.
 */
#include "layout/LayoutSelection.h"

#include "layout/LayoutModel.h"

LayoutSelection::LayoutSelection(const LayoutModel& model, QObject* parent)
    : QObject(parent), model_(model) {
    // Tied to the notice before the removal, so chosen identities are dropped while the model can
    // still look them up.
    connect(&model, &LayoutModel::figuresAboutToBeRemoved, this, &LayoutSelection::forget);
    connect(&model, &LayoutModel::annotationsAboutToBeRemoved, this,
            &LayoutSelection::forgetAnnotations);
    // A reset has no such early notice: the identities reported as dropped here may already be
    // gone from the model.
    connect(&model, &LayoutModel::modelReset, this, [this] { setChosen({}, {}); });
}

QList<AnnotationId> LayoutSelection::annotationIds() const {
    QList<AnnotationId> result;
    if (annotationIds_.isEmpty()) {
        return result;
    }
    for (const AnnotationRecord& record : model_.annotations()) {
        if (annotationIds_.contains(record.id)) {
            result.append(record.id);
        }
    }
    return result;
}

// Makes these the chosen annotations and leaves the figures alone. Repeats and unknown identities
// fall away in the set.
void LayoutSelection::putAnnotations(const QList<AnnotationId>& ids) {
    QSet<AnnotationId> wanted;
    for (const AnnotationId id : ids) {
        if (model_.containsAnnotation(id)) {
            wanted.insert(id);
        }
    }
    if (wanted == annotationIds_) {
        return;
    }
    QList<AnnotationId> chosen;
    QList<AnnotationId> dropped;
    for (const AnnotationId id : std::as_const(annotationIds_)) {
        if (!wanted.contains(id)) {
            dropped.append(id);
        }
    }
    for (const AnnotationId id : std::as_const(wanted)) {
        if (!annotationIds_.contains(id)) {
            chosen.append(id);
        }
    }
    annotationIds_ = std::move(wanted);
    Q_EMIT annotationsChanged(chosen, dropped);
}

// Figures go first, so a listener to their signal still sees the former annotations. The last
// figure given becomes the current one.
void LayoutSelection::setChosen(const QList<FigureId>& figures,
                                const QList<AnnotationId>& annotations) {
    putFigures(figures, figures.isEmpty() ? 0 : figures.last());
    putAnnotations(annotations);
}

void LayoutSelection::setAnnotations(const QList<AnnotationId>& ids) {
    setChosen({}, ids);
}

void LayoutSelection::addAnnotations(const QList<AnnotationId>& ids) {
    QList<AnnotationId> all = annotationIds();
    all.append(ids);
    putAnnotations(all);
}

// An identity that was not chosen is appended; if the model does not list it, putAnnotations drops
// it again.
void LayoutSelection::toggleAnnotation(AnnotationId id) {
    QList<AnnotationId> all = annotationIds();
    if (all.removeAll(id) == 0) {
        all.append(id);
    }
    putAnnotations(all);
}

void LayoutSelection::selectAll(bool annotationsToo) {
    // Must come first, because it goes through set, which clears the annotations.
    selectAll();
    putAnnotations(annotationsToo ? model_.annotationIds() : QList<AnnotationId>{});
}

void LayoutSelection::forgetAnnotations(const QList<AnnotationId>& ids) {
    QList<AnnotationId> dropped;
    for (const AnnotationId id : ids) {
        if (annotationIds_.remove(id)) {
            dropped.append(id);
        }
    }
    if (!dropped.isEmpty()) {
        Q_EMIT annotationsChanged({}, dropped);
    }
}

QList<FigureId> LayoutSelection::ids() const {
    QList<FigureId> result;
    if (ids_.isEmpty()) {
        return result;
    }
    result.reserve(ids_.size());
    for (const FigureRecord& record : model_.records()) {
        if (ids_.contains(record.id)) {
            result.append(record.id);
        }
    }
    return result;
}

// Clears the annotations too, unlike add and toggle, which go to putFigures directly and leave
// them chosen.
void LayoutSelection::set(const QList<FigureId>& ids, FigureId current) {
    putFigures(ids, current);
    // Figures set alone are the whole selection.
    putAnnotations({});
}

void LayoutSelection::putFigures(const QList<FigureId>& ids, FigureId current) {
    QSet<FigureId> wanted;
    for (const FigureId id : ids) {
        if (model_.contains(id)) {
            wanted.insert(id);
        }
    }
    const FigureId newCurrent = wanted.contains(current) ? current : 0;
    // A new current figure alone is also a change: with 3 and 5 chosen, moving the current one
    // from 5 to 3 signals two empty lists.
    if (wanted == ids_ && newCurrent == current_) {
        return;
    }
    QList<FigureId> chosen;
    QList<FigureId> dropped;
    for (const FigureId id : std::as_const(ids_)) {
        if (!wanted.contains(id)) {
            dropped.append(id);
        }
    }
    for (const FigureId id : std::as_const(wanted)) {
        if (!ids_.contains(id)) {
            chosen.append(id);
        }
    }
    ids_ = std::move(wanted);
    current_ = newCurrent;
    Q_EMIT changed(chosen, dropped);
}

void LayoutSelection::set(const QList<FigureId>& ids) {
    set(ids, ids.isEmpty() ? 0 : ids.last());
}

void LayoutSelection::select(FigureId id) {
    set(id == 0 ? QList<FigureId>{} : QList<FigureId>{id}, id);
}

// The last figure given becomes the current one, even if it was already chosen; an empty list
// keeps the current one.
void LayoutSelection::add(const QList<FigureId>& ids) {
    QList<FigureId> all = this->ids();
    all.append(ids);
    putFigures(all, ids.isEmpty() ? current_ : ids.last());
}

void LayoutSelection::toggle(FigureId id) {
    if (!model_.contains(id)) {
        return;
    }
    QList<FigureId> all = ids();
    if (all.removeAll(id) > 0) {
        // Taking out the current figure leaves none current; taking out another keeps it.
        putFigures(all, current_ == id ? 0 : current_);
    } else {
        all.append(id);
        putFigures(all, id);
    }
}

void LayoutSelection::selectAll() {
    set(model_.ids(), ids_.contains(current_) ? current_ : 0);
}

void LayoutSelection::clear() {
    set({}, 0);
}

// Skips putFigures, whose test against the model would keep these figures, as they are still
// listed at this point.
void LayoutSelection::forget(const QList<FigureId>& ids) {
    bool any = false;
    for (const FigureId id : ids) {
        any = any || ids_.contains(id);
    }
    if (!any) {
        return;
    }
    QSet<FigureId> rest = ids_;
    for (const FigureId id : ids) {
        rest.remove(id);
    }
    // Set while the figures are still listed: ids() of the rest stays valid.
    QList<FigureId> dropped;
    // Read from ids_ before it is overwritten below, so that only figures that were chosen are
    // reported.
    for (const FigureId id : ids) {
        if (ids_.contains(id)) {
            dropped.append(id);
        }
    }
    ids_ = std::move(rest);
    if (!ids_.contains(current_)) {
        current_ = 0;
    }
    Q_EMIT changed({}, dropped);
}
