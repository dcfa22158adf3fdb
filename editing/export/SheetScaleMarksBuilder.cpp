/*
 * Turns a field scale and a length unit into what a sheet needs to mark its scale: two rulers, the
 * steps between their marks, and a caption. build copies the rulers from the scale and takes the
 * caption from caption, which uses no scale object and so can be called alone.
 */
#include "editing/export/SheetScaleMarksBuilder.h"

#include "base/RussianNumber.h"

SheetScaleMarks SheetScaleMarksBuilder::build(const FieldScale& scale, LengthUnit unit) {
    SheetScaleMarks marks;
    marks.along = scale.rulerAlong(unit);
    marks.across = scale.rulerAcross(unit);
    marks.fieldSize = scale.fieldSize();
    // The labels stand on the plan's grid lines, every 3 m or every 10 ft.
    marks.labelStepTenths = int(FieldScale::planGridStep(unit) * 10);
    // In tenths of the unit, so 10 is one whole metre or foot; a 3 m grid gives a label step of
    // 30, a label at each third mark.
    marks.minorStepTenths = 10;
    marks.caption = caption(unit);
    return marks;
}

QStringList SheetScaleMarksBuilder::caption(LengthUnit unit) {
    const QString metres = QStringLiteral("%1 × %2 м")
                               .arg(RussianNumber::format(FieldScale::lengthMetres, 2),
                                    RussianNumber::format(FieldScale::widthMetres, 2));
    const QString feet = QStringLiteral("%1 × %2 футов")
                             .arg(RussianNumber::format(FieldScale::lengthFeet, 0),
                                  RussianNumber::format(FieldScale::widthFeet, 0));
    const QString grid = QStringLiteral("сетка ") +
                         RussianNumber::format(FieldScale::planGridStep(unit), 0) +
                         QLatin1Char(' ') + FieldScale::unitSymbol(unit);
    // The unit shown leads and the other follows in brackets; both branches return three lines.
    if (unit == LengthUnit::feet) {
        return {QStringLiteral("Поле ") + feet, QStringLiteral("(") + metres + QStringLiteral(")"),
                grid};
    }
    return {QStringLiteral("Поле ") + metres, QStringLiteral("(") + feet + QStringLiteral(")"),
            grid};
}
