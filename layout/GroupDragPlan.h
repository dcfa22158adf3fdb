#pragma once

#include "layout/FigureId.h"

#include <QPoint>
#include <QRect>

#include <utility>
#include <vector>

// How far a group of figures may move as one when one of them is dragged,
// in field coordinates: every figure keeps within its own drag limits and
// the group keeps its shape, stopping whole at the first limit any of them
// meets. A member moves along with the dragged figure, mirrored across the
// field's length (a symmetry twin), or only along the length (a figure held
// on the centre line). A twin and the figure it mirrors move towards each
// other or apart; they meet on the centre line and never pass each other
// there, so the group stops where the first pair meets.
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
        // For a mirrored member, the member it mirrors; 0 for none.
        FigureId partner = 0;
    };

    // What a drag asking for a place makes of the group.
    struct Move {
        QPoint shift;
        // Twins and the figures they mirror that stand together on the
        // centre line after this move (to become one): the mirrored
        // member, then its partner.
        std::vector<std::pair<FigureId, FigureId>> met;
        // The move asked for went further than the first pair to meet.
        bool heldByTwins = false;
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
    QPoint shiftFor(QPoint wanted) const { return moveFor(wanted).shift; }
    Move moveFor(QPoint wanted) const;
    // Whether a member is held on the centre line while the others move.
    bool holdsOnLine(Layer layer = Layer::figure) const;
    // Where a member's box's left and top go for that move.
    static QPoint placeOf(const Member& member, QPoint shift);

private:
    struct Pair {
        FigureId mirrored;
        FigureId partner;
        // The partner's box's left less the twin's: the two boxes meet on
        // the line when it is -1, 0 or 1, and a move by dx changes it by
        // 2 dx.
        int apart;
    };

    FigureId leader_;
    QPoint leaderStart_;
    std::vector<Member> members_;
    std::vector<Pair> pairs_;
    // The moves every member allows, as the rectangle of allowed shifts; and
    // the sideways moves the pairs allow before they meet.
    int minDx_, maxDx_, minDy_, maxDy_;
    int meetMinDx_, meetMaxDx_;
};
