#pragma once

#include "layout/Annotation.h"
#include "layout/AnnotationTwins.h"
#include "layout/FigureEdit.h"
#include "layout/GroupDragPlan.h"
#include "layout/ShiftLimits.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class LayoutDocument;

// What the user does to the annotations alone, each as one command of the
// document's history: adding one, moving, moving one of its points,
// changing its colour, width, arrow or text, deleting. With symmetry on each
// reaches the twin across the centre line in the same step (AnnotationTwins):
// the twin becomes the mirror image of what was edited, and one that is its
// own twin stays so. Annotations are kept on the plan; with symmetry on, a
// new or edited point keeps where its mirror image is on the plan too.
// Steps that take figures as well (the selection's moves, copies and
// deletes) are FigureCommands', built from the pieces below.
class AnnotationCommands : public QObject {
    Q_OBJECT
public:
    explicit AnnotationCommands(LayoutDocument& document, QObject* parent = nullptr);

    // Adds it (a note's text as ShortText::cleaned makes it), and with
    // symmetry on its mirror image unless it is its own twin, as one step;
    // they come selected. Its identity; 0 when nothing
    // was added: it is no annotation (a rectangle without width, a note
    // without text), or the layout holds as many as it can (refused says
    // so).
    AnnotationId add(Annotation annotation);
    // Moves them with their twins as one group, stopping whole at the
    // plan's edges.
    void move(const QList<AnnotationId>& ids, QPoint by);
    // One point moved there (a lane's end, a polygon's corner, a
    // rectangle's corner, a note's place).
    void setPoint(AnnotationId id, int index, QPoint point);
    void setColour(const QList<AnnotationId>& ids, AnnotationColour colour);
    void setWidth(const QList<AnnotationId>& ids, AnnotationWidth width);
    // Only lanes take an arrow; the others are passed over.
    void setArrow(const QList<AnnotationId>& ids, bool arrow);
    // A note's text as the user typed it (ShortText::cleaned); a text that
    // cleans to nothing leaves the note as it is.
    void setText(AnnotationId id, const QString& typed);
    void remove(const QList<AnnotationId>& ids);

    // Each annotation's twin as they stand now; empty with symmetry off.
    QHash<AnnotationId, AnnotationId> currentTwins() const;
    // The annotations with their twins, in the order given.
    QList<AnnotationId> withTwins(const QList<AnnotationId>& ids) const;
    // The annotations that move when the chosen ones move, as members of a
    // group plan (GroupDragPlan::Layer::annotation): the chosen ones along,
    // their twins mirrored, their own twins only along the line. Their
    // boxes are their bounds; their limits keep them on the plan.
    std::vector<GroupDragPlan::Member> groupOf(const QList<AnnotationId>& chosen) const;
    // The annotation as the plan's shift takes its member.
    Annotation placed(const GroupDragPlan::Member& member, QPoint shift) const;
    // The annotations with the mirror images of those that are not their
    // own twins, when symmetry is on.
    std::vector<Annotation> withMirrorImages(const std::vector<Annotation>& annotations) const;
    // The annotations kept where they may stand: on the plan, and with
    // symmetry on where their mirror images are on it too.
    std::vector<Annotation> keptInside(std::vector<Annotation> annotations) const;
    // The shifts that keep every one of them where it may stand.
    ShiftLimits shiftLimits(const std::vector<Annotation>& annotations) const;

    // Adds these additions at the list's end to the edit, with new
    // identities; false, adding nothing and saying why, when the layout
    // has no room for them.
    bool appendAdditions(FigureEdit& edit, const std::vector<Annotation>& annotations);
    // Adds the removal of these (and nothing for identities none has).
    void appendRemovals(FigureEdit& edit, const QList<AnnotationId>& ids) const;

    // How a step over annotations is named, for one or several.
    static QString countedText(std::size_t count, const char* one, const char* many);

Q_SIGNALS:
    // Why the last command did nothing: to be read before later reports
    // replace it.
    void refused(const QString& text);

private:
    AnnotationTwins twins() const;
    // Where its points may go: the plan, or with symmetry on the part of
    // it whose mirror image is on it too.
    QRect area() const;
    Annotation annotation(AnnotationId id) const;
    // Each of the annotations changed as change makes it; with symmetry on
    // the twin of each becomes the mirror image of what it became.
    void changeEach(const QList<AnnotationId>& ids, const QString& text,
                    const std::function<bool(Annotation&)>& change);
    void push(FigureEdit edit, const QString& text);

    LayoutDocument& document_;
};
