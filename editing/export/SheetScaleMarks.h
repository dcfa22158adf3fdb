#pragma once

#include "base/RulerScale.h"

#include <QSize>
#include <QStringList>

// How the sheet marks its plan's scale, in the unit the editor shows: the
// rulers it draws along the plan's top and left edges, in the border strips
// beside the playing area, and the caption beside the plan. Without them
// (none given) the sheet draws no rulers and the caption in metres.
struct SheetScaleMarks {
    // In field pixels of a field of fieldSize, which the full-size plan
    // shows enlarged; first and last are the playing area's edges.
    RulerScale along;
    RulerScale across;
    QSize fieldSize;
    int labelStepTenths = 0; // in tenths of the unit
    int minorStepTenths = 0;
    QStringList caption; // the caption's lines

    bool hasRulers() const { return fieldSize.isValid() && labelStepTenths > 0; }
};
