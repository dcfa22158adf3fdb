#pragma once

#include "layout/Annotation.h"
#include "layout/FigureEdit.h"
#include "layout/FigureId.h"
#include "layout/FigureRecord.h"
#include "layout/SheetSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// The layout as data: the figure records in list order (later ones cover
// earlier ones), the annotation records drawn over them in their own list
// order, and the sheet's settings. Only three operations change it: an edit
// (of figures, annotations or both), a change of the sheet, and a reset to
// a whole layout. Each tells what changed, by identity: figures and
// annotations added, about to be removed and removed, changed (figures
// first); the sheet changed; the whole layout reset.
// Everything that shows or reads the layout follows these notices; nothing
// changes the layout but what pushes one of the three through here.
class LayoutModel : public QObject {
    Q_OBJECT
public:
    static constexpr int maxFigures = 512;

    explicit LayoutModel(QObject* parent = nullptr);

    const std::vector<FigureRecord>& records() const { return records_; }
    int count() const { return static_cast<int>(records_.size()); }
    bool isEmpty() const { return records_.empty(); }
    bool isFull() const { return count() >= maxFigures; }
    bool contains(FigureId id) const { return indexOf(id) >= 0; }
    // The record's place in the list; -1 for an identity no record has.
    int indexOf(FigureId id) const;
    // The figure's state; none for an identity no record has.
    std::optional<LayoutFigure> figure(FigureId id) const;
    QList<FigureId> ids() const;

    const SheetSettings& sheet() const { return sheet_; }
    // The figures in list order, without identities.
    LayoutSnapshot snapshot() const;
    // Every figure with its identity and list place.
    std::vector<PlacedFigure> placedFigures() const;
    // The layout as a file keeps it.
    FieldDocument document() const;

    // An identity no figure has had yet.
    FigureId newId() { return nextId_++; }

    const std::vector<AnnotationRecord>& annotations() const { return annotations_; }
    int annotationCount() const { return int(annotations_.size()); }
    bool containsAnnotation(AnnotationId id) const { return annotationIndexOf(id) >= 0; }
    // -1 for an identity no annotation has.
    int annotationIndexOf(AnnotationId id) const;
    std::optional<Annotation> annotation(AnnotationId id) const;
    QList<AnnotationId> annotationIds() const;
    std::vector<PlacedAnnotation> placedAnnotations() const;
    // An identity no annotation has had yet.
    AnnotationId newAnnotationId() { return nextAnnotationId_++; }

    // Makes the edit (see FigureEdit): figures whose identity is not listed
    // are passed over, as are changes to what a figure already is. Checked
    // whole before anything changes: throws AppError when a figure of an
    // unknown kind or with a name that is not one would join, an
    // identity would be listed twice, the field would hold more than
    // maxFigures or AnnotationRules::maxAnnotations, or an annotation that
    // is not one (AnnotationRules) would join or be made. When something that follows
    // the layout cannot take the change (refuseChange), the edit is taken
    // back and AppError with the reason is thrown.
    void apply(const FigureEdit& edit);
    void setSheet(const SheetSettings& sheet);
    // The whole layout replaced: these figures and annotations with new
    // identities, or these records with theirs. Throws AppError, changing
    // nothing, for what apply would refuse to add.
    void reset(const FieldDocument& document);
    void reset(const SheetSettings& sheet, std::vector<FigureRecord> records,
               std::vector<AnnotationRecord> annotations = {});

    // Called by a follower while it is being told of an edit that it cannot
    // take (a figure it cannot show); the edit is then undone.
    void refuseChange(const QString& reason);

Q_SIGNALS:
    // After the figures joined, in list order.
    void figuresAdded(const QList<FigureId>& ids);
    // Before the figures leave, and once they have.
    void figuresAboutToBeRemoved(const QList<FigureId>& ids);
    void figuresRemoved(const QList<FigureId>& ids);
    // After the figures took their new states.
    void figuresChanged(const QList<FigureId>& ids);
    void annotationsAdded(const QList<AnnotationId>& ids);
    void annotationsAboutToBeRemoved(const QList<AnnotationId>& ids);
    void annotationsRemoved(const QList<AnnotationId>& ids);
    void annotationsChanged(const QList<AnnotationId>& ids);
    void sheetChanged();
    // After the whole layout was replaced.
    void modelReset();
    // How many figures there are, once per operation that changes it.
    void countChanged(int count);

private:
    void check(const FigureEdit& edit) const;
    void checkAnnotations(const FigureEdit& edit) const;
    void applyChecked(const FigureEdit& edit);
    void applyAnnotations(const FigureEdit& edit);
    void index(std::size_t from);
    void indexAnnotations(std::size_t from);
    void replaced();
    static void checkFigures(const std::vector<FigureRecord>& records);
    void checkAnnotationRecords(const std::vector<AnnotationRecord>& records) const;
    void checkAnnotation(const Annotation& annotation) const;

    std::vector<FigureRecord> records_;
    QHash<FigureId, int> places_;
    SheetSettings sheet_;
    FigureId nextId_ = 1;
    std::vector<AnnotationRecord> annotations_;
    QHash<AnnotationId, int> annotationPlaces_;
    AnnotationId nextAnnotationId_ = 1;
    std::optional<QString> refusal_;
};
