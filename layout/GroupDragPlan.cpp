#include "layout/GroupDragPlan.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cstdlib>

GroupDragPlan::GroupDragPlan(FigureId leader, std::vector<Member> members)
    : leader_(leader), members_(std::move(members)), minDx_(INT_MIN), maxDx_(INT_MAX),
      minDy_(INT_MIN), maxDy_(INT_MAX), meetMinDx_(INT_MIN), meetMaxDx_(INT_MAX) {
    bool leaderSeen = false;
    QHash<FigureId, int> leftOf;
    for (const Member& member : members_) {
        if (member.id == leader_ && member.layer == Layer::figure && !leaderSeen) {
            leaderStart_ = member.start.topLeft();
            leaderSeen = true;
        }
        if (member.follow == Follow::along && member.layer == Layer::figure) {
            leftOf.insert(member.id, member.start.left());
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
    for (const Member& member : members_) {
        if (member.follow != Follow::mirrored || member.layer != Layer::figure ||
            !leftOf.contains(member.partner)) {
            continue;
        }
        const int apart = leftOf.value(member.partner) - member.start.left();
        pairs_.push_back({member.id, member.partner, apart});
        // Towards each other they may come until they meet, never past.
        // A box of even width is as near to the line as it can be half a
        // pixel to either side of it: the partner always meets its twin
        // half a pixel right of the line, wherever it came from, so that a
        // figure taken off the line and brought back is where it was.
        if (apart <= 0) {
            meetMaxDx_ = std::min(meetMaxDx_, (1 - apart) / 2);
        }
        if (apart >= 0) {
            meetMinDx_ = std::max(meetMinDx_, -(apart / 2));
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

bool GroupDragPlan::holdsOnLine(Layer layer) const {
    return std::any_of(members_.begin(), members_.end(), [layer](const Member& member) {
        return member.follow == Follow::acrossOnly && member.layer == layer;
    });
}

GroupDragPlan::Move GroupDragPlan::moveFor(QPoint wanted) const {
    const QPoint asked = wanted - leaderStart_;
    const int free = std::clamp(asked.x(), minDx_, maxDx_);
    const int dx = std::clamp(free, std::max(minDx_, std::min(meetMinDx_, maxDx_)),
                              std::min(maxDx_, std::max(meetMaxDx_, minDx_)));
    Move move;
    move.shift = {dx, std::clamp(asked.y(), minDy_, maxDy_)};
    move.heldByTwins = dx != free;
    for (const Pair& pair : pairs_) {
        if (std::abs(pair.apart + 2 * dx) <= 1) {
            move.met.emplace_back(pair.mirrored, pair.partner);
        }
    }
    return move;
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
