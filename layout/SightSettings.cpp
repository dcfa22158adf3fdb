/*
 * Lays a layout's own sight values over the defaults. heights() starts from a fresh BunkerHeights
 * and sets the layout's kinds in it, while start() takes the side's own point if there is one and
 * otherwise asks the playing area. heightRefusal() judges a height without storing it.
 */
#include "layout/SightSettings.h"

#include "base/ShortQuote.h"

#include <cmath>

namespace {

// A number as a message quotes it: a decimal comma, at most six digits.
QString quoted(double value) {
    // QString::number writes a dot whatever the locale, so one replacement is enough: 2.5 becomes
    // 2,5.
    return QString::number(value, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

qv::sight::BunkerHeights SightSettings::heights() const {
    qv::sight::BunkerHeights heights;
    for (auto kind = kindHeights.cbegin(); kind != kindHeights.cend(); ++kind) {
        heights.setHeight(kind.key(), kind.value());
    }
    return heights;
}

QPointF SightSettings::start(StartSide side, const qv::sight::PlayingArea& area) const {
    if (const std::optional<QPointF> own = ownStart(side)) {
        return *own;
    }
    return side == StartSide::left ? area.leftStart() : area.rightStart();
}

std::optional<QPointF> SightSettings::ownStart(StartSide side) const {
    return side == StartSide::left ? leftStart : rightStart;
}

// The conditional picks the member itself, not a copy, so the assignment lands in it. None clears
// the point, and start() falls back to the area's.
void SightSettings::setOwnStart(StartSide side, std::optional<QPointF> point) {
    (side == StartSide::left ? leftStart : rightStart) = point;
}

std::optional<QString> SightSettings::heightRefusal(const QString& code, double metres) {
    const QString name = QStringLiteral("«") + ShortQuote::of(code) + QStringLiteral("»");
    if (!qv::sight::BunkerHeights::tableHeight(code.toStdString())) {
        return QStringLiteral("Высоту можно задать только фигуре известного вида, а ") + name +
               QStringLiteral(" — не вид фигуры.");
    }
    // Must come before the range check: a NaN compares false with both bounds and would pass it.
    // The bounds themselves are allowed heights.
    if (!std::isfinite(metres)) {
        return QStringLiteral("Высота фигуры ") + name + QStringLiteral(" — не число.");
    }
    if (metres < qv::sight::BunkerHeights::lowestHeight ||
        metres > qv::sight::BunkerHeights::highestHeight) {
        return QStringLiteral("Высота фигуры ") + name + QStringLiteral(" должна быть от ") +
               quoted(qv::sight::BunkerHeights::lowestHeight) + QStringLiteral(" до ") +
               quoted(qv::sight::BunkerHeights::highestHeight) + QStringLiteral(" м, а задана ") +
               quoted(metres) + QStringLiteral(" м.");
    }
    return std::nullopt;
}
