#pragma once

#include <QPoint>
#include <QRect>

#include <climits>
#include <optional>

// The moves a group may make as one, every member keeping its top-left
// corner inside its own limits: the allowed shifts along and across, either
// empty when the group cannot fit whole that way.
class ShiftLimits {
public:
    // A member whose top-left corner at start must stay inside limits.
    void keep(QPoint start, const QRect& limits);
    // Narrowed to what the other allows too.
    void narrow(const ShiftLimits& other);
    // The allowed shift nearest to wanted; none when no shift that way
    // keeps every member inside.
    std::optional<int> clampedX(int wanted) const;
    std::optional<int> clampedY(int wanted) const;

private:
    int minDx_ = INT_MIN;
    int maxDx_ = INT_MAX;
    int minDy_ = INT_MIN;
    int maxDy_ = INT_MAX;
};
