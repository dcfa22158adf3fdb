#pragma once

#include "editing/export/SheetScaleMarks.h"
#include "layout/FieldScale.h"
#include "layout/LengthUnit.h"

// How the printed sheet and the crew's plan mark the field's scale in the
// unit the editor shows: rulers labelled every grid line of the plan in
// metres (3 m) or every 10 ft, small marks every metre or foot, and the
// caption naming the field's size and the plan's grid in that unit first.
class SheetScaleMarksBuilder {
public:
    static SheetScaleMarks build(const FieldScale& scale, LengthUnit unit);
    static QStringList caption(LengthUnit unit);
};
