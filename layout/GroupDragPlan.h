#pragma once

#include "layout/FigureId.h"

#include <QPoint>
#include <QRect>

#include <vector>

// How far a group of figures may move as one when one of them is dragged,
// in field coordinates: every figure keeps within its own drag limits and
// the group keeps its shape, stopping whole at the first limit any of them
// meets. A member moves along with the dragged figure, mirrored across the
// field's length (a symmetry twin), or only along the length (a figure on
// the centre line, its own twin).
class GroupDragPlan {
public:
    enum class Follow { along, mirrored, acrossOnly };
    // What the member is: a figure, or an annotation (whose box is its
    // bounds, and whose id an AnnotationId).
    enum class Layer { figure, annotation };

    struct Member {
        FigureId id = 0;
        QRect start;  // its box when the drag began
        QRect limits; // the lefts and tops a drag may give it
        Follow follow = Follow::along;
        Layer layer = Layer::figure;
    };

    // The leader is the first figure member of that identity.
    GroupDragPlan(FigureId leader, std::vector<Member> members);
    // A plan led by its first member, whatever its layer.
    explicit GroupDragPlan(std::vector<Member> members);

    FigureId leader() const { return leader_; }
    const std::vector<Member>& members() const { return members_; }
    // Only the dragged figure moves, the plain way.
    bool isSingle() const;
    // The move of the whole group, for the dragged figure wanting its box's
    // left and top at wanted.
    QPoint shiftFor(QPoint wanted) const;
    // Where a member's box's left and top go for that move.
    static QPoint placeOf(const Member& member, QPoint shift);

private:
    FigureId leader_;
    QPoint leaderStart_;
    std::vector<Member> members_;
    // The moves every member allows, as the rectangle of allowed shifts.
    int minDx_, maxDx_, minDy_, maxDy_;
};
