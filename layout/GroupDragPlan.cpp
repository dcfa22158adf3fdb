#include "layout/GroupDragPlan.h"

#include <algorithm>
#include <climits>

GroupDragPlan::GroupDragPlan(FigureId leader, std::vector<Member> members)
    : leader_(leader), members_(std::move(members)), minDx_(INT_MIN), maxDx_(INT_MAX),
      minDy_(INT_MIN), maxDy_(INT_MAX) {
    bool leaderSeen = false;
    for (const Member& member : members_) {
        if (member.id == leader_ && member.layer == Layer::figure && !leaderSeen) {
            leaderStart_ = member.start.topLeft();
            leaderSeen = true;
        }
        // A member already past a limit may stay where it is, but go no
        // further out.
        const int up = member.limits.top() - member.start.top();
        const int down = member.limits.bottom() - member.start.top();
        minDy_ = std::max(minDy_, std::min(up, 0));
        maxDy_ = std::min(maxDy_, std::max(down, 0));
        const int left = member.limits.left() - member.start.left();
        const int right = member.limits.right() - member.start.left();
        switch (member.follow) {
        case Follow::along:
            minDx_ = std::max(minDx_, std::min(left, 0));
            maxDx_ = std::min(maxDx_, std::max(right, 0));
            break;
        case Follow::mirrored:
            minDx_ = std::max(minDx_, std::min(-right, 0));
            maxDx_ = std::min(maxDx_, std::max(-left, 0));
            break;
        case Follow::acrossOnly:
            break;
        }
    }
}

GroupDragPlan::GroupDragPlan(std::vector<Member> members)
    : GroupDragPlan(members.empty() ? 0 : members.front().id, members) {
    if (!members_.empty()) {
        leaderStart_ = members_.front().start.topLeft();
    }
}

bool GroupDragPlan::isSingle() const {
    return members_.size() == 1 && members_.front().follow == Follow::along;
}

QPoint GroupDragPlan::shiftFor(QPoint wanted) const {
    const QPoint shift = wanted - leaderStart_;
    return {std::clamp(shift.x(), minDx_, maxDx_), std::clamp(shift.y(), minDy_, maxDy_)};
}

QPoint GroupDragPlan::placeOf(const Member& member, QPoint shift) {
    const QPoint start = member.start.topLeft();
    switch (member.follow) {
    case Follow::mirrored:
        return start + QPoint(-shift.x(), shift.y());
    case Follow::acrossOnly:
        return start + QPoint(0, shift.y());
    case Follow::along:
        break;
    }
    return start + shift;
}
