/*
 * Keeps figures and annotations as two ordered record lists beside the sheet's settings, and tells
 * followers of each change through signals. An edit enters at apply, which checks it whole, then
 * removes, changes and adds figures, and after them annotations. Each list has a hash from
 * identity to list place that the lookups rely on, so an insert or removal must be followed by
 * indexing before places are read again. A follower may call refuseChange while a signal runs;
 * apply and reset look for that reason once the signals are done, put the former state back and
 * throw.
 */
#include "layout/LayoutModel.h"

#include "base/AppError.h"
#include "layout/AnnotationRules.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureCatalogue.h"
#include "layout/FigureName.h"

#include <QSet>

#include <algorithm>

namespace {

// Annotations are kept on the one plan there is.
constexpr QSize kPlan = FieldGeometry::builtInSize;

// Throws for a figure whose kind code the catalogue does not list or whose name has a fault. It is
// run on figures before they are written into the records, so code that reads the list can count
// on both.
void checkKnown(const LayoutFigure& figure) {
    if (FigureCatalogue::kindForCode(figure.code) == nullptr) {
        throw AppError(QStringLiteral("Unknown figure kind ") + figure.code);
    }
    if (FigureName::fault(figure.name) != ShortText::Fault::none) {
        throw AppError(QStringLiteral("A figure's name is not one"));
    }
}

} // namespace

LayoutModel::LayoutModel(QObject* parent) : QObject(parent) {}

// Gives -1 for an identity that is not listed, which is what containsAnnotation tests for.
int LayoutModel::annotationIndexOf(AnnotationId id) const {
    return annotationPlaces_.value(id, -1);
}

std::optional<Annotation> LayoutModel::annotation(AnnotationId id) const {
    const int index = annotationIndexOf(id);
    if (index < 0) {
        return std::nullopt;
    }
    return annotations_[std::size_t(index)].annotation;
}

QList<AnnotationId> LayoutModel::annotationIds() const {
    QList<AnnotationId> result;
    result.reserve(annotationCount());
    for (const AnnotationRecord& record : annotations_) {
        result.append(record.id);
    }
    return result;
}

// The place stored with each annotation is its position at this moment; a later insert or removal
// does not update the copies.
std::vector<PlacedAnnotation> LayoutModel::placedAnnotations() const {
    std::vector<PlacedAnnotation> result;
    result.reserve(annotations_.size());
    for (std::size_t i = 0; i < annotations_.size(); ++i) {
        result.push_back({annotations_[i].id, int(i), annotations_[i].annotation});
    }
    return result;
}

void LayoutModel::checkAnnotation(const Annotation& annotation) const {
    if (AnnotationRules::fault(annotation, kPlan) != AnnotationRules::Fault::none) {
        throw AppError(QStringLiteral("An annotation is not one"));
    }
}

// The annotations' half of check, with the same rules as for figures. It only reads, so a throw
// here leaves the layout as it was.
void LayoutModel::checkAnnotations(const FigureEdit& edit) const {
    int leaving = 0;
    QSet<AnnotationId> gone;
    for (const PlacedAnnotation& placed : edit.removedAnnotations) {
        // An identity named twice, or one not in the list, must not count as leaving, or the limit
        // below would let too many in.
        if (containsAnnotation(placed.id) && !gone.contains(placed.id)) {
            gone.insert(placed.id);
            ++leaving;
        }
    }
    for (const AnnotationStateChange& change : edit.changedAnnotations) {
        if (containsAnnotation(change.id)) {
            checkAnnotation(change.after);
        }
    }
    QSet<AnnotationId> joining;
    for (const PlacedAnnotation& placed : edit.addedAnnotations) {
        checkAnnotation(placed.annotation);
        // An identity still in the list may join only if this same edit removes it, which works
        // because removals are made before additions.
        if (placed.id == 0 || joining.contains(placed.id) ||
            (containsAnnotation(placed.id) && !gone.contains(placed.id))) {
            throw AppError(QStringLiteral("An annotation is listed twice"));
        }
        joining.insert(placed.id);
    }
    if (annotationCount() - leaving + int(edit.addedAnnotations.size()) >
        AnnotationRules::maxAnnotations) {
        throw AppError(QStringLiteral("The layout holds as many annotations as it can"));
    }
}

// The answer holds until the next insert or removal, so callers that keep something for longer
// should keep the identity.
int LayoutModel::indexOf(FigureId id) const {
    return places_.value(id, -1);
}

std::optional<LayoutFigure> LayoutModel::figure(FigureId id) const {
    const int index = indexOf(id);
    if (index < 0) {
        return std::nullopt;
    }
    return records_[std::size_t(index)].figure;
}

QList<FigureId> LayoutModel::ids() const {
    QList<FigureId> result;
    result.reserve(count());
    for (const FigureRecord& record : records_) {
        result.append(record.id);
    }
    return result;
}

LayoutSnapshot LayoutModel::snapshot() const {
    LayoutSnapshot result;
    result.reserve(records_.size());
    for (const FigureRecord& record : records_) {
        result.push_back(record.figure);
    }
    return result;
}

std::vector<PlacedFigure> LayoutModel::placedFigures() const {
    std::vector<PlacedFigure> result;
    result.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        result.push_back({records_[i].id, int(i), records_[i].figure});
    }
    return result;
}

// Identities are left out: figures and annotations go in by list order alone, and reset gives them
// new identities when a document is put in place.
FieldDocument LayoutModel::document() const {
    FieldDocument document = sheet_.withFigures(snapshot());
    document.annotations.reserve(annotations_.size());
    for (const AnnotationRecord& record : annotations_) {
        document.annotations.push_back(record.annotation);
    }
    return document;
}

// Judges the edit by what the layout would hold afterwards and changes nothing itself. Removals
// are gathered first because both the test for repeated identities and the limit depend on them.
void LayoutModel::check(const FigureEdit& edit) const {
    int leaving = 0;
    QSet<FigureId> gone;
    for (const PlacedFigure& figure : edit.removed) {
        if (contains(figure.id) && !gone.contains(figure.id)) {
            gone.insert(figure.id);
            ++leaving;
        }
    }
    for (const FigureStateChange& change : edit.changed) {
        // A change to a figure that is not listed is not checked, since applyChecked passes over
        // it as well.
        if (contains(change.id)) {
            checkKnown(change.after);
        }
    }
    QSet<FigureId> joining;
    for (const PlacedFigure& figure : edit.added) {
        checkKnown(figure.figure);
        // Zero stands for no figure, as in the selection's current one, so no record may carry it.
        if (figure.id == 0 || joining.contains(figure.id) ||
            (contains(figure.id) && !gone.contains(figure.id))) {
            throw AppError(QStringLiteral("A figure is listed twice"));
        }
        joining.insert(figure.id);
    }
    // With 512 figures listed, removing 2 and adding 2 gives 512 and passes; removing 2 and adding
    // 3 gives 513 and is refused.
    if (count() - leaving + int(edit.added.size()) > maxFigures) {
        throw AppError(QStringLiteral("The field is full"));
    }
    checkAnnotations(edit);
}

// Either the whole edit stays or an AppError leaves with the layout put back. Followers are told
// of the taking back through the same signals as of any edit, so they need no separate path for
// it.
void LayoutModel::apply(const FigureEdit& edit) {
    FigureEdit ordered = edit;
    ordered.normalise();
    check(ordered);
    // A reason left over from before must not count against this edit.
    refusal_.reset();
    applyChecked(ordered);
    if (const std::optional<QString> reason = std::exchange(refusal_, std::nullopt)) {
        // Taken back as it was made; what the followers took of it goes too.
        FigureEdit back = ordered.reversed();
        // Goes past check, straight to the making. Should a follower refuse during the way back,
        // that reason is dropped below and the first one is thrown.
        applyChecked(back);
        refusal_.reset();
        throw AppError(*reason);
    }
}

// Makes an edit that has been checked: removals, changes, additions, then annotations. Removals
// come first so that an identity may leave and join again in one edit, and so that the places of
// joining figures are counted in the shortened list.
void LayoutModel::applyChecked(const FigureEdit& edit) {
    QList<FigureId> leaving;
    for (const PlacedFigure& gone : edit.removed) {
        if (contains(gone.id) && !leaving.contains(gone.id)) {
            leaving.append(gone.id);
        }
    }
    if (!leaving.isEmpty()) {
        // Sent while the records are still listed, so that followers can look the figures up one
        // last time; the selection drops them here.
        Q_EMIT figuresAboutToBeRemoved(leaving);
        const QSet<FigureId> doomed(leaving.cbegin(), leaving.cend());
        std::erase_if(records_,
                      [&doomed](const FigureRecord& record) { return doomed.contains(record.id); });
        // Indexing only writes the places of records that are listed, so the identities that left
        // have to be taken out of the hash by hand.
        for (const FigureId id : std::as_const(leaving)) {
            places_.remove(id);
        }
        index(0);
        Q_EMIT figuresRemoved(leaving);
    }
    QList<FigureId> changed;
    for (const FigureStateChange& change : edit.changed) {
        const int at = indexOf(change.id);
        // A figure that already has this state is left out of the notice, and if none differs no
        // signal is sent.
        if (at >= 0 && records_[std::size_t(at)].figure != change.after) {
            records_[std::size_t(at)].figure = change.after;
            changed.append(change.id);
        }
    }
    if (!changed.isEmpty()) {
        Q_EMIT figuresChanged(changed);
    }
    if (!edit.added.empty()) {
        QList<FigureId> joined;
        std::size_t first = records_.size();
        for (const PlacedFigure& joining : edit.added) {
            // The place is taken in the list as it stands, earlier insertions included: into A B,
            // X at 1 and then Y at 2 give A X Y B. A place out of range is drawn in, so -1 becomes
            // 0 and 9 in a list of three becomes 3, the end.
            const std::size_t at = std::size_t(std::clamp(joining.index, 0, count()));
            records_.insert(records_.begin() + std::ptrdiff_t(at), {joining.id, joining.figure});
            first = std::min(first, at);
            joined.append(joining.id);
            // Keeps newId ahead of identities that come in from outside, such as a figure brought
            // back by undo.
            nextId_ = std::max(nextId_, joining.id + 1);
        }
        // Must come before the sort, which compares places. Records before the lowest insertion
        // have not moved: with insertions at 2 and 4, places 0 and 1 are still right.
        index(first);
        // In list order, as they lie on the field.
        std::sort(joined.begin(), joined.end(),
                  [this](FigureId a, FigureId b) { return indexOf(a) < indexOf(b); });
        Q_EMIT figuresAdded(joined);
    }
    // One notice for removals and additions together, sent also when they balance and the number
    // is the same as before.
    if (!leaving.isEmpty() || !edit.added.empty()) {
        Q_EMIT countChanged(count());
    }
    applyAnnotations(edit);
}

// The same steps as for figures, run after the figures' signals are out, so a follower told of
// annotations finds the figures already in their new state.
void LayoutModel::applyAnnotations(const FigureEdit& edit) {
    QList<AnnotationId> leaving;
    for (const PlacedAnnotation& gone : edit.removedAnnotations) {
        if (containsAnnotation(gone.id) && !leaving.contains(gone.id)) {
            leaving.append(gone.id);
        }
    }
    if (!leaving.isEmpty()) {
        Q_EMIT annotationsAboutToBeRemoved(leaving);
        const QSet<AnnotationId> doomed(leaving.cbegin(), leaving.cend());
        std::erase_if(annotations_, [&doomed](const AnnotationRecord& record) {
            return doomed.contains(record.id);
        });
        for (const AnnotationId id : std::as_const(leaving)) {
            annotationPlaces_.remove(id);
        }
        indexAnnotations(0);
        Q_EMIT annotationsRemoved(leaving);
    }
    QList<AnnotationId> changed;
    for (const AnnotationStateChange& change : edit.changedAnnotations) {
        const int at = annotationIndexOf(change.id);
        if (at >= 0 && annotations_[std::size_t(at)].annotation != change.after) {
            annotations_[std::size_t(at)].annotation = change.after;
            changed.append(change.id);
        }
    }
    if (!changed.isEmpty()) {
        Q_EMIT annotationsChanged(changed);
    }
    // Nothing follows the additions here, so an edit without any can end early; there is no count
    // signal for annotations.
    if (edit.addedAnnotations.empty()) {
        return;
    }
    QList<AnnotationId> joined;
    std::size_t first = annotations_.size();
    for (const PlacedAnnotation& joining : edit.addedAnnotations) {
        const std::size_t at = std::size_t(std::clamp(joining.index, 0, annotationCount()));
        annotations_.insert(annotations_.begin() + std::ptrdiff_t(at),
                            {joining.id, joining.annotation});
        first = std::min(first, at);
        joined.append(joining.id);
        nextAnnotationId_ = std::max(nextAnnotationId_, joining.id + 1);
    }
    indexAnnotations(first);
    std::sort(joined.begin(), joined.end(), [this](AnnotationId a, AnnotationId b) {
        return annotationIndexOf(a) < annotationIndexOf(b);
    });
    Q_EMIT annotationsAdded(joined);
}

void LayoutModel::indexAnnotations(std::size_t from) {
    for (std::size_t i = from; i < annotations_.size(); ++i) {
        annotationPlaces_.insert(annotations_[i].id, int(i));
    }
}

// Rewrites the places from here to the end of the list. After an insert the lowest place touched
// is enough; identities no longer listed are not erased, which is left to the caller.
void LayoutModel::index(std::size_t from) {
    for (std::size_t i = from; i < records_.size(); ++i) {
        places_.insert(records_[i].id, int(i));
    }
}

void LayoutModel::setSheet(const SheetSettings& sheet) {
    // Writing the settings already in force sends no signal, so followers can write back what they
    // show without setting off another round.
    if (sheet == sheet_) {
        return;
    }
    sheet_ = sheet;
    Q_EMIT sheetChanged();
}

// Nothing of the old layout stays after a reset, so the limit and the repeated identities are
// judged on the new list alone.
void LayoutModel::checkFigures(const std::vector<FigureRecord>& records) {
    if (int(records.size()) > maxFigures) {
        throw AppError(QStringLiteral("The field is full"));
    }
    QSet<FigureId> seen;
    for (const FigureRecord& record : records) {
        checkKnown(record.figure);
        if (record.id == 0 || seen.contains(record.id)) {
            throw AppError(QStringLiteral("A figure is listed twice"));
        }
        seen.insert(record.id);
    }
}

void LayoutModel::checkAnnotationRecords(const std::vector<AnnotationRecord>& records) const {
    if (int(records.size()) > AnnotationRules::maxAnnotations) {
        throw AppError(QStringLiteral("The layout holds as many annotations as it can"));
    }
    QSet<AnnotationId> seen;
    for (const AnnotationRecord& record : records) {
        checkAnnotation(record.annotation);
        if (record.id == 0 || seen.contains(record.id)) {
            throw AppError(QStringLiteral("An annotation is listed twice"));
        }
        seen.insert(record.id);
    }
}

void LayoutModel::reset(const FieldDocument& document) {
    std::vector<FigureRecord> records;
    records.reserve(document.figures.size());
    // Counts on a copy, so a document that fails the checks uses up no identities. With nextId_ at
    // 8, three figures get 8, 9 and 10, and replaced() then moves it to 11.
    FigureId id = nextId_;
    for (const LayoutFigure& figure : document.figures) {
        records.push_back({id++, figure});
    }
    std::vector<AnnotationRecord> annotations;
    annotations.reserve(document.annotations.size());
    AnnotationId annotationId = nextAnnotationId_;
    for (const Annotation& annotation : document.annotations) {
        annotations.push_back({annotationId++, annotation});
    }
    reset(SheetSettings::of(document), std::move(records), std::move(annotations));
}

void LayoutModel::reset(const SheetSettings& sheet, std::vector<FigureRecord> records,
                        std::vector<AnnotationRecord> annotations) {
    // Both checks must pass before the first exchange; past that point only a follower's refusal
    // leads back.
    checkFigures(records);
    checkAnnotationRecords(annotations);
    SheetSettings sheetBefore = std::exchange(sheet_, sheet);
    std::vector<FigureRecord> before = std::exchange(records_, std::move(records));
    std::vector<AnnotationRecord> annotationsBefore =
        std::exchange(annotations_, std::move(annotations));
    refusal_.reset();
    replaced();
    // Puts the three parts back together and announces a second reset, so that followers which had
    // taken the new layout return to the old one. The identity counters stay advanced.
    if (const std::optional<QString> reason = std::exchange(refusal_, std::nullopt)) {
        sheet_ = std::move(sheetBefore);
        records_ = std::move(before);
        annotations_ = std::move(annotationsBefore);
        replaced();
        refusal_.reset();
        throw AppError(*reason);
    }
}

// Brings the hashes and counters into line with lists that were swapped in whole. The hashes are
// cleared first, since identities of the former layout would otherwise still be found. All this
// precedes modelReset, whose followers look figures up.
void LayoutModel::replaced() {
    places_.clear();
    index(0);
    for (const FigureRecord& record : records_) {
        nextId_ = std::max(nextId_, record.id + 1);
    }
    annotationPlaces_.clear();
    indexAnnotations(0);
    for (const AnnotationRecord& record : annotations_) {
        nextAnnotationId_ = std::max(nextAnnotationId_, record.id + 1);
    }
    Q_EMIT modelReset();
    // Reported whatever it is: opening a layout shows its count once.
    Q_EMIT countChanged(count());
}

// The first reason wins; later ones during the same change are ignored. It only notes the reason,
// and the change runs on to its end before it is taken back.
void LayoutModel::refuseChange(const QString& reason) {
    if (!refusal_) {
        refusal_ = reason;
    }
}
