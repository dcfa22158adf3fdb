/*
 * Turns the distances, times and orders that ExportSight gives for each start into texts ready to
 * print. build first fetches one result table per start, then makes one row for each crew row,
 * keeping the crew's order and numbers. Side names and cells are both filled in the order of
 * sides, so a header and its cells match by index alone.
 */
#include "editing/export/BreakoutTableBuilder.h"

#include "base/RussianNumber.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/ExportSight.h"
#include "layout/FieldScale.h"

namespace {

const QString kNone = QStringLiteral("—");

} // namespace

QString BreakoutTableBuilder::sideName(StartSide side) {
    return side == StartSide::left ? QStringLiteral("слева") : QStringLiteral("справа");
}

QString BreakoutTableBuilder::distanceText(double metres, LengthUnit unit) {
    return RussianNumber::format(FieldScale::inUnit(metres, unit), 1);
}

QString BreakoutTableBuilder::secondsText(double seconds) {
    return RussianNumber::format(seconds, 1);
}

QString BreakoutTableBuilder::speedText(double metresPerSecond, LengthUnit unit) {
    // The speed goes through usableSpeed before it is formatted, so the text shows the adjusted
    // value and not the raw argument. In feet the metric figure follows in brackets: 6 m/s reads
    // "19,7 фт/с (6,0 м/с)".
    const double speed = qv::sight::Breakout::usableSpeed(metresPerSecond);
    const QString metric = RussianNumber::format(speed, 1) + QStringLiteral(" м/с");
    if (unit == LengthUnit::metres) {
        return metric;
    }
    return RussianNumber::format(FieldScale::inUnit(speed, unit), 1) + QStringLiteral(" фт/с (") +
           metric + QLatin1Char(')');
}

BreakoutTableContent BreakoutTableBuilder::build(const CrewSheetContent& crew,
                                                 const ExportSight& sight,
                                                 const std::vector<StartSide>& sides,
                                                 double metresPerSecond, LengthUnit unit) {
    BreakoutTableContent content;
    content.unitSymbol = FieldScale::unitSymbol(unit);
    content.speedText = speedText(metresPerSecond, unit);
    std::vector<qv::sight::BreakoutTable> tables;
    for (const StartSide side : sides) {
        content.sideNames.push_back(sideName(side));
        tables.push_back(sight.breakout(side, metresPerSecond));
    }
    for (const CrewRow& crewRow : crew.rows) {
        BreakoutTableRow row{crewRow.number, CrewSheetLayout::kindText(crewRow), crewRow.code, {}};
        for (const qv::sight::BreakoutTable& table : tables) {
            // Looked up by the figure's place in the layout, not by the row's number: crew rows
            // are sorted by position, so number 1 may well be figure 7.
            const qv::sight::BreakoutEntry& entry = table.figures.at(crewRow.figure);
            // Each value is tested by itself, so one that is missing turns into a dash without
            // hiding the other two.
            row.sides.push_back(
                {entry.distanceMetres ? distanceText(*entry.distanceMetres, unit) : kNone,
                 entry.seconds ? secondsText(*entry.seconds) : kNone,
                 entry.order ? QString::number(*entry.order) : kNone});
        }
        content.rows.push_back(std::move(row));
    }
    return content;
}
