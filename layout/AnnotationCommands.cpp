/*
 * Turns what the user does to annotations into a FigureEdit of before and after states and hands
 * it to the document through push, so that an annotation and its twin change in one step. State is
 * read from the model anew on each call; nothing is kept here but the reference to the document.
 * add, setPoint and changeEach work on a copy and check it with AnnotationRules::fault before
 * recording it, while move relies on the limits that groupOf gives its members. Larger edits can
 * be put together from the same pieces: groupOf with placed, withMirrorImages, appendAdditions and
 * appendRemovals.
 */
#include "layout/AnnotationCommands.h"

#include "layout/AnnotationRules.h"
#include "layout/LayoutDocument.h"
#include "layout/ShortText.h"

#include <QSet>

#include <algorithm>

AnnotationCommands::AnnotationCommands(LayoutDocument& document, QObject* parent)
    : QObject(parent), document_(document) {}

// Every count but 1 takes the plural, 0 included.
QString AnnotationCommands::countedText(std::size_t count, const char* one, const char* many) {
    return QString::fromUtf8(count == 1 ? one : many);
}

// Built on each call from the axis as it stands, so a changed axis needs no update here.
AnnotationTwins AnnotationCommands::twins() const {
    return AnnotationTwins(document_.symmetry().axis());
}

QRect AnnotationCommands::area() const {
    const QRect plan = AnnotationRules::planArea(document_.geometry().fieldSize());
    if (!document_.isSymmetric()) {
        return plan;
    }
    // Where a point and its mirror image both lie on the plan.
    const int across = 2 * twins().axis() - 1;
    // The mirror image of x is across - x. With a plan from 0 to 99 and the axis at 40, across is
    // 79, so x may run from max(0, -20) = 0 to min(99, 79) = 79, and its image stays within the
    // same range. Rows are not affected by the mirroring.
    return QRect(QPoint(std::max(plan.left(), across - plan.right()), plan.top()),
                 QPoint(std::min(plan.right(), across - plan.left()), plan.bottom()));
}

// An unknown identity gives a default annotation without points, so callers that must tell the
// difference ask the model themselves.
Annotation AnnotationCommands::annotation(AnnotationId id) const {
    return document_.model().annotation(id).value_or(Annotation{});
}

QHash<AnnotationId, AnnotationId> AnnotationCommands::currentTwins() const {
    if (!document_.isSymmetric()) {
        // With no entries, a lookup that defaults to 0 reads as "no twin", so callers need no
        // symmetry test of their own.
        return {};
    }
    return twins().twins(document_.model().placedAnnotations());
}

QList<AnnotationId> AnnotationCommands::withTwins(const QList<AnnotationId>& ids) const {
    const QHash<AnnotationId, AnnotationId> pairs = currentTwins();
    QList<AnnotationId> all;
    QSet<AnnotationId> taken;
    for (const AnnotationId id : ids) {
        // A twin comes right after the one that brought it in. The set drops repeats: an
        // annotation that is its own twin appears here twice, and a pair chosen whole would
        // otherwise be listed twice over.
        for (const AnnotationId one : {id, pairs.value(id, 0)}) {
            if (one != 0 && document_.model().containsAnnotation(one) && !taken.contains(one)) {
                taken.insert(one);
                all.append(one);
            }
        }
    }
    return all;
}

std::vector<GroupDragPlan::Member>
AnnotationCommands::groupOf(const QList<AnnotationId>& chosen) const {
    // The full plan serves as the limit here, not area(), because the twin joins as a member with
    // limits of its own.
    const QHash<AnnotationId, AnnotationId> pairs = currentTwins();
    const AnnotationTwins symmetry = twins();
    const QRect plan = AnnotationRules::planArea(document_.geometry().fieldSize());
    // Of a pair both chosen, the one leaning left leads, as a figure in the
    // left half does.
    QList<AnnotationId> order;
    // Two passes keep the chosen order within each half. Identities the model does not have drop
    // out here, so join can rely on the annotation being there.
    for (const bool leftFirst : {true, false}) {
        for (const AnnotationId id : chosen) {
            const std::optional<Annotation> state = document_.model().annotation(id);
            if (state && symmetry.leansLeft(*state) == leftFirst) {
                order.append(id);
            }
        }
    }
    std::vector<GroupDragPlan::Member> members;
    QSet<AnnotationId> taken;
    const auto join = [&](AnnotationId id, GroupDragPlan::Follow follow) {
        const Annotation state = annotation(id);
        taken.insert(id);
        members.push_back({id, AnnotationRules::bounds(state),
                           AnnotationRules::placeLimits(state, plan), follow,
                           GroupDragPlan::Layer::annotation});
    };
    // A twin that already joined as mirrored is skipped when its own turn comes, even if it was
    // chosen too; joining again would move it twice.
    for (const AnnotationId id : std::as_const(order)) {
        if (taken.contains(id)) {
            continue;
        }
        const AnnotationId twin = pairs.value(id, 0);
        // This must come before the general case: an annotation that is its own twin would
        // otherwise join as a free leader and could leave the centre line.
        if (twin == id) {
            join(id, GroupDragPlan::Follow::acrossOnly);
            continue;
        }
        join(id, GroupDragPlan::Follow::along);
        if (twin != 0 && !taken.contains(twin)) {
            join(twin, GroupDragPlan::Follow::mirrored);
        }
    }
    return members;
}

// The plan gives the new top-left corner of the member's box, and the difference from its start is
// what the points move by. The points come from the model now, so the annotation must still stand
// as it did when groupOf made the member.
Annotation AnnotationCommands::placed(const GroupDragPlan::Member& member, QPoint shift) const {
    const QPoint by = GroupDragPlan::placeOf(member, shift) - member.start.topLeft();
    return AnnotationRules::translated(annotation(member.id), by);
}

std::vector<Annotation>
AnnotationCommands::withMirrorImages(const std::vector<Annotation>& annotations) const {
    if (!document_.isSymmetric()) {
        return annotations;
    }
    const AnnotationTwins symmetry = twins();
    // The originals come first and the images after them: A and B give A, B, A', B'. add relies on
    // this to find the identity of what it was given at the front.
    std::vector<Annotation> all = annotations;
    for (const Annotation& one : annotations) {
        if (!symmetry.isOwnTwin(one)) {
            all.push_back(symmetry.mirrored(one));
        }
    }
    return all;
}

// Points are clamped one by one, so an annotation reaching over the edge is squeezed, not shifted.
// To keep its shape, shift it within shiftLimits first.
std::vector<Annotation> AnnotationCommands::keptInside(std::vector<Annotation> annotations) const {
    const QRect where = area();
    for (Annotation& one : annotations) {
        one = AnnotationRules::keptIn(one, where);
    }
    return annotations;
}

// Each annotation adds its own bound on the common shift: where its box's top-left corner is, and
// the places that corner may take.
ShiftLimits AnnotationCommands::shiftLimits(const std::vector<Annotation>& annotations) const {
    const QRect where = area();
    ShiftLimits limits;
    for (const Annotation& one : annotations) {
        limits.keep(AnnotationRules::bounds(one).topLeft(),
                    AnnotationRules::placeLimits(one, where));
    }
    return limits;
}

bool AnnotationCommands::appendAdditions(FigureEdit& edit,
                                         const std::vector<Annotation>& annotations) {
    LayoutModel& model = document_.model();
    // What the edit already adds and removes counts too, so removals in the same step make room
    // for additions.
    const int total = model.annotationCount() + int(edit.addedAnnotations.size()) +
                      int(annotations.size()) - int(edit.removedAnnotations.size());
    if (total > AnnotationRules::maxAnnotations) {
        Q_EMIT refused(QStringLiteral("Пометки не добавлены: на схеме помещается не больше ") +
                       QString::number(AnnotationRules::maxAnnotations) +
                       QStringLiteral(", а их стало бы ") + QString::number(total) +
                       QStringLiteral("."));
        return false;
    }
    // The place is counted in the list as it will be after the edit's removals, so those must be
    // in the edit before this is called. With 10 in the model, 2 being removed and none added yet,
    // the first addition gets index 8. Identities are taken only after the limit was checked, so a
    // refusal uses none up.
    int index = model.annotationCount() + int(edit.addedAnnotations.size()) -
                int(edit.removedAnnotations.size());
    for (const Annotation& one : annotations) {
        edit.addedAnnotations.push_back({model.newAnnotationId(), index++, one});
    }
    return true;
}

// The model is not changed while the edit is built, so the indices all refer to the list before
// the step. Repeats are not filtered here; pass a list without them, such as withTwins returns.
void AnnotationCommands::appendRemovals(FigureEdit& edit, const QList<AnnotationId>& ids) const {
    const LayoutModel& model = document_.model();
    for (const AnnotationId id : ids) {
        if (const std::optional<Annotation> state = model.annotation(id)) {
            edit.removedAnnotations.push_back({id, model.annotationIndexOf(id), *state});
        }
    }
}

void AnnotationCommands::push(FigureEdit edit, const QString& text) {
    document_.edit(std::move(edit), text);
}

AnnotationId AnnotationCommands::add(Annotation annotation) {
    const QSize plan = document_.geometry().fieldSize();
    if (annotation.kind == AnnotationKind::note) {
        annotation.text = ShortText::cleaned(annotation.text, AnnotationRules::maxNoteLength);
    }
    // The order matters: clamping can change whether the annotation is its own twin, so that is
    // asked afterwards. One that is not gets the narrower area, or its mirror image would end up
    // off the plan.
    annotation = AnnotationRules::keptIn(annotation, AnnotationRules::planArea(plan));
    if (document_.isSymmetric() && !twins().isOwnTwin(annotation)) {
        annotation = AnnotationRules::keptIn(annotation, area());
    }
    // A rectangle squeezed flat by the clamping or a note whose text cleaned to nothing ends here,
    // without a refused signal.
    if (AnnotationRules::fault(annotation, plan) != AnnotationRules::Fault::none) {
        return 0;
    }
    FigureEdit edit;
    if (!appendAdditions(edit, withMirrorImages({annotation}))) {
        return 0;
    }
    // Read before the edit is moved away. The front entry is the annotation given, not its image.
    const AnnotationId id = edit.addedAnnotations.front().id;
    push(std::move(edit), QStringLiteral("Добавление пометки"));
    return document_.model().containsAnnotation(id) ? id : 0;
}

void AnnotationCommands::move(const QList<AnnotationId>& ids, QPoint by) {
    const GroupDragPlan plan(groupOf(ids));
    if (plan.members().empty()) {
        return;
    }
    // The shift is measured on the first member, which leads the group, and the plan limits it.
    // When both of a pair are chosen, the left-leaning one is therefore the one that follows by.
    const QPoint shift = plan.shiftFor(plan.members().front().start.topLeft() + by);
    FigureEdit edit;
    for (const GroupDragPlan::Member& member : plan.members()) {
        const Annotation before = annotation(member.id);
        const Annotation after = placed(member, shift);
        if (after != before) {
            edit.changedAnnotations.push_back({member.id, before, after});
        }
    }
    // Twins count as well, so moving one annotation of a pair is named in the plural. The name is
    // made before the edit is moved into push.
    const QString text =
        countedText(edit.changedAnnotations.size(), "Перемещение пометки", "Перемещение пометок");
    push(std::move(edit), text);
}

void AnnotationCommands::setPoint(AnnotationId id, int index, QPoint point) {
    const std::optional<Annotation> state = document_.model().annotation(id);
    if (!state || index < 0 || index >= int(state->points.size())) {
        return;
    }
    const QSize plan = document_.geometry().fieldSize();
    const AnnotationId twin = currentTwins().value(id, 0);
    std::optional<Annotation> after = *state;
    // An annotation that is its own twin must stay one, so the change is left to AnnotationTwins,
    // which may give no result; then nothing happens.
    if (twin == id) {
        after = twins().withOwnTwinPoint(*state, index, AnnotationRules::inside(point, area()));
    } else {
        // An annotation without a twin may use the whole plan even with symmetry on. keptIn also
        // puts a rectangle's corners back in order: with (10,10) and (30,30), dragging point 0 to
        // (50,20) gives (30,20) and (50,30), so index 0 no longer names the dragged corner.
        const QRect where = twin != 0 ? area() : AnnotationRules::planArea(plan);
        after->points[std::size_t(index)] = AnnotationRules::inside(point, where);
        *after = AnnotationRules::keptIn(*after, where);
    }
    if (!after || *after == *state ||
        AnnotationRules::fault(*after, plan) != AnnotationRules::Fault::none) {
        return;
    }
    FigureEdit edit;
    edit.changedAnnotations.push_back({id, *state, *after});
    // The twin is rebuilt as the image of the result instead of being edited by itself, so the two
    // cannot drift apart.
    if (twin != 0 && twin != id) {
        edit.changedAnnotations.push_back({twin, annotation(twin), twins().mirrored(*after)});
    }
    push(std::move(edit), QStringLiteral("Изменение пометки"));
}

void AnnotationCommands::changeEach(const QList<AnnotationId>& ids, const QString& text,
                                    const std::function<bool(Annotation&)>& change) {
    const QHash<AnnotationId, AnnotationId> pairs = currentTwins();
    const AnnotationTwins symmetry = twins();
    const QSize plan = document_.geometry().fieldSize();
    FigureEdit edit;
    QSet<AnnotationId> taken;
    for (const AnnotationId id : ids) {
        const std::optional<Annotation> before = document_.model().annotation(id);
        if (!before || taken.contains(id)) {
            continue;
        }
        // change works on a copy, so whatever it wrote is dropped when it returns false or the
        // result breaks a rule.
        Annotation after = *before;
        if (!change(after) || after == *before ||
            AnnotationRules::fault(after, plan) != AnnotationRules::Fault::none) {
            continue;
        }
        // Marked only once the change is accepted. The first of a pair to succeed decides for
        // both, and its twin is passed over later; if the first is turned down, the twin still
        // gets its own try.
        taken.insert(id);
        edit.changedAnnotations.push_back({id, *before, after});
        const AnnotationId twin = pairs.value(id, 0);
        if (twin != 0 && twin != id && !taken.contains(twin)) {
            taken.insert(twin);
            edit.changedAnnotations.push_back({twin, annotation(twin), symmetry.mirrored(after)});
        }
    }
    push(std::move(edit), text);
}

void AnnotationCommands::setColour(const QList<AnnotationId>& ids, AnnotationColour colour) {
    changeEach(ids, QStringLiteral("Цвет пометки"), [colour](Annotation& one) {
        one.colour = colour;
        return true;
    });
}

void AnnotationCommands::setWidth(const QList<AnnotationId>& ids, AnnotationWidth width) {
    changeEach(ids, QStringLiteral("Толщина пометки"), [width](Annotation& one) {
        one.width = width;
        return true;
    });
}

void AnnotationCommands::setArrow(const QList<AnnotationId>& ids, bool arrow) {
    changeEach(ids, QStringLiteral("Стрелка линии"), [arrow](Annotation& one) {
        // Written before the kind is checked, which is harmless: false makes changeEach discard
        // the copy.
        one.arrow = arrow;
        return one.kind == AnnotationKind::lane;
    });
}

void AnnotationCommands::setText(AnnotationId id, const QString& typed) {
    // Cleaned once, before the change, so that the emptiness test sees the text that would be
    // stored.
    const QString text = ShortText::cleaned(typed, AnnotationRules::maxNoteLength);
    changeEach({id}, QStringLiteral("Текст надписи"), [&text](Annotation& one) {
        one.text = text;
        return one.kind == AnnotationKind::note && !text.isEmpty();
    });
}

void AnnotationCommands::remove(const QList<AnnotationId>& ids) {
    // Twins are added before the removals are recorded, so a pair goes in one step and no
    // annotation is listed twice.
    const QList<AnnotationId> all = withTwins(ids);
    FigureEdit edit;
    appendRemovals(edit, all);
    const QString text =
        countedText(edit.removedAnnotations.size(), "Удаление пометки", "Удаление пометок");
    push(std::move(edit), text);
}
