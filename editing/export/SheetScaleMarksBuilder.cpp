#include "editing/export/SheetScaleMarksBuilder.h"

#include "base/RussianNumber.h"

SheetScaleMarks SheetScaleMarksBuilder::build(const FieldScale& scale, LengthUnit unit) {
    SheetScaleMarks marks;
    marks.along = scale.rulerAlong(unit);
    marks.across = scale.rulerAcross(unit);
    marks.fieldSize = scale.fieldSize();
    const bool feet = unit == LengthUnit::feet;
    // In metres the labels stand on the plan's grid lines; its 3 m are
    // 9,84 ft, so in feet they go every 10 ft with a middle mark at 5.
    marks.labelStepTenths = feet ? 100 : int(FieldScale::planGridMetres * 10);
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
    const QString grid = RussianNumber::format(FieldScale::planGridMetres, 0);
    if (unit == LengthUnit::feet) {
        const QString gridFeet = RussianNumber::format(
            FieldScale::inUnit(FieldScale::planGridMetres, LengthUnit::feet), 2);
        return {QStringLiteral("Поле ") + feet, QStringLiteral("(") + metres + QStringLiteral(")"),
                QStringLiteral("сетка ") + gridFeet + QStringLiteral(" фт (") + grid +
                    QStringLiteral(" м)")};
    }
    return {QStringLiteral("Поле ") + metres, QStringLiteral("(") + feet + QStringLiteral(")"),
            QStringLiteral("сетка ") + grid + QStringLiteral(" м")};
}
