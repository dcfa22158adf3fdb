/*
 * Works out how one chosen figure is reached from both starts, and words the result. read() copies
 * all figures with dragged ones moved to where the drag shows them, turns the copy into footprints
 * and takes one Breakout table per start; text() then formats a single row.
 */
#include "editing/properties/BreakoutProperties.h"

#include "base/RussianNumber.h"
#include "editing/properties/FigureProperties.h"
#include "layout/FieldScale.h"
#include "layout/LayoutDocument.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/Breakout.h"

#include <cmath>

// Defined here, where ShownFigureFootprints is a complete type, as destroying what footprints_
// owns requires.
BreakoutProperties::BreakoutProperties() = default;
BreakoutProperties::~BreakoutProperties() = default;

std::optional<BreakoutProperties::Both>
BreakoutProperties::read(const LayoutDocument& document, const QList<FigureId>& ids,
                         LengthUnit unit, double metresPerSecond,
                         const QHash<FigureId, QPoint>& dragged) {
    if (ids.size() != 1) {
        return std::nullopt;
    }
    const FigureId chosen = ids.front();
    LayoutSnapshot shown;
    // The chosen figure's index in shown, used later to look it up in the table, so each record
    // must be added in order and none skipped.
    std::optional<std::size_t> place;
    for (const FigureRecord& record : document.model().records()) {
        if (record.id == chosen) {
            place = shown.size();
        }
        LayoutFigure figure = record.figure;
        if (const auto at = dragged.constFind(record.id); at != dragged.cend()) {
            figure.box.moveTopLeft(*at);
        }
        shown.push_back(std::move(figure));
    }
    if (!place) {
        return std::nullopt;
    }
    // Made on the first read that gets this far, then reused by later ones.
    if (!footprints_) {
        footprints_ = std::make_unique<ShownFigureFootprints>();
    }
    const SightSettings& sight = document.model().sheet().sight;
    const qv::sight::PlayingArea area = document.geometry().sightArea();
    const std::vector<qv::sight::SightFigure> figures =
        footprints_->sightFigures(shown, sight.heights());
    // Lengths arrive in metres; the factor turns them into the panel's unit.
    const double perMetre = unit == LengthUnit::feet ? 1.0 / FieldScale::metresPerFoot : 1.0;
    Both both;
    for (const StartSide side : {StartSide::left, StartSide::right}) {
        const qv::sight::BreakoutTable table =
            qv::sight::Breakout::table(area, figures, sight.start(side, area), metresPerSecond);
        const qv::sight::BreakoutEntry& entry = table.figures.at(*place);
        FromStart& row = both.at(side == StartSide::left ? 0 : 1);
        row.side = side;
        if (entry.distanceMetres) {
            row.distance = *entry.distanceMetres * perMetre;
        }
        row.seconds = entry.seconds;
        row.order = entry.order;
        row.reached = int(table.reached.size());
    }
    return both;
}

// A row lacking its distance, time or order becomes a dash; otherwise order 3 with 8 reached ends
// in "3-й из 8".
QString BreakoutProperties::text(const FromStart& row, LengthUnit unit) {
    if (!row.distance || !row.seconds || !row.order) {
        return QStringLiteral("—");
    }
    return FigureProperties::lengthText(*row.distance, unit) + u' ' + FieldScale::unitSymbol(unit) +
           QStringLiteral(" · ") + RussianNumber::format(*row.seconds, 1) +
           QStringLiteral(" с · ") + QString::number(*row.order) + QStringLiteral("-й из ") +
           QString::number(row.reached);
}

// The tolerance absorbs binary rounding: 7.5 gives 75 and takes one decimal, 7.25 gives 72.5 and
// takes two.
QString BreakoutProperties::speedText(double metresPerSecond) {
    // Kept to the centimetre a second; most speeds need one decimal only.
    const bool tenths = std::abs(metresPerSecond * 10 - std::round(metresPerSecond * 10)) < 1e-6;
    return RussianNumber::format(metresPerSecond, tenths ? 1 : 2);
}
