#pragma once

#include "layout/Annotation.h"
#include "layout/FigureId.h"

#include <QList>
#include <QObject>
#include <QSet>

class LayoutModel;

// The figures chosen for what the user does next, kept beside the layout
// and by identity. The one last pressed or added, while chosen, is the
// current one. Figures that leave the layout leave the selection. Beside
// the figures it may hold annotations, named by their own identities: what
// sets the figures alone (set, select, selectAll) lets them go, what adds
// to or toggles the figures keeps them.
class LayoutSelection : public QObject {
    Q_OBJECT
public:
    explicit LayoutSelection(const LayoutModel& model, QObject* parent = nullptr);

    // In list order.
    QList<FigureId> ids() const;
    bool contains(FigureId id) const { return ids_.contains(id); }
    // Neither figures nor annotations are chosen.
    bool isEmpty() const { return ids_.isEmpty() && annotationIds_.isEmpty(); }
    // How many figures are chosen.
    int size() const { return int(ids_.size()); }

    // The chosen annotations in list order.
    QList<AnnotationId> annotationIds() const;
    bool containsAnnotation(AnnotationId id) const { return annotationIds_.contains(id); }
    int annotationCount() const { return int(annotationIds_.size()); }
    // Exactly these figures (the last current) and annotations.
    void setChosen(const QList<FigureId>& figures, const QList<AnnotationId>& annotations);
    // Only these annotations are chosen; no figure.
    void setAnnotations(const QList<AnnotationId>& ids);
    void addAnnotations(const QList<AnnotationId>& ids);
    void toggleAnnotation(AnnotationId id);
    // Every figure, and every annotation with annotationsToo.
    void selectAll(bool annotationsToo);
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
    // The same for the annotations; both are told, figures first, when a
    // change takes both.
    void annotationsChanged(const QList<AnnotationId>& chosen, const QList<AnnotationId>& dropped);

private:
    void forget(const QList<FigureId>& ids);
    void forgetAnnotations(const QList<AnnotationId>& ids);
    void putFigures(const QList<FigureId>& ids, FigureId current);
    void putAnnotations(const QList<AnnotationId>& ids);

    const LayoutModel& model_;
    QSet<FigureId> ids_;
    FigureId current_ = 0;
    QSet<AnnotationId> annotationIds_;
};
