#pragma once

#include "layout/sight/BunkerHeights.h"
#include "layout/sight/PlayingArea.h"

#include <QMap>
#include <QPointF>
#include <QString>

#include <optional>

// The two ends of the playing area the teams start from.
enum class StartSide { left, right };

// What a layout keeps for questions of sight and the breakout: the heights
// it gives kinds of bunker instead of the table's, and where the two teams
// start when not at the middle of their ends. Nothing set: the layout is
// seen as the table and the plan say, and its file holds no key for it.
struct SightSettings {
    // Kind code to metres, for the kinds whose height the layout sets.
    QMap<QString, double> kindHeights;
    // None: the middle of that end of the playing area.
    std::optional<QPointF> leftStart;
    std::optional<QPointF> rightStart;

    bool isEmpty() const { return kindHeights.isEmpty() && !leftStart && !rightStart; }

    // The heights in force: the table's, with the layout's own in place of
    // the kinds it sets (one it could not take is left at the table's).
    qv::sight::BunkerHeights heights() const;

    // Why a layout cannot give the kind named by code this height, as a
    // Russian sentence; none when it can (BunkerHeights' kinds and range).
    static std::optional<QString> heightRefusal(const QString& code, double metres);

    // Where the side starts, its own point or the middle of its end.
    QPointF start(StartSide side, const qv::sight::PlayingArea& area) const;
    std::optional<QPointF> ownStart(StartSide side) const;
    void setOwnStart(StartSide side, std::optional<QPointF> point);

    friend bool operator==(const SightSettings&, const SightSettings&) = default;
};
