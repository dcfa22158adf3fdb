#pragma once

#include "layout/SightSettings.h"

#include <QPointF>
#include <QString>

#include <functional>

class LayoutDocument;

// The user's changes to a layout's own bunker heights and start points,
// each one step of the document's undo history. A change that leaves the
// layout as it was is no step. With symmetry on, a start point moved or put
// back takes the other team's start to its mirror image across the centre
// line in the same step: the two ends of a symmetric field stay alike.
class SightSettingsCommands {
public:
    explicit SightSettingsCommands(LayoutDocument& document);

    // Gives the kind this height in metres. Throws AppError with a Russian
    // message, changing nothing, for a code no kind has or a height outside
    // the range a layout may give (BunkerHeights) or not a number.
    void setKindHeight(const QString& code, double metres);
    // Back to the table's height.
    void resetKindHeight(const QString& code);

    // The side's start moves to point, kept to the playing area. Throws
    // AppError, changing nothing, for a point that is not a number.
    void moveStart(StartSide side, QPointF point);
    // Back to the middle of its end.
    void resetStart(StartSide side);

private:
    void change(const QString& text, const std::function<void(SightSettings&)>& edit);
    void placeStart(SightSettings& sight, StartSide side, std::optional<QPointF> point) const;

    LayoutDocument& document_;
};
