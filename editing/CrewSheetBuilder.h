#pragma once

#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportLayout.h"
#include "layout/FieldScale.h"
#include "layout/LengthUnit.h"

// The texts of the crew's set-up pages for a layout: every bunker the sheet
// draws, numbered across the field from its left end to its right (top to
// bottom where two stand level), with the distances a crew measures from
// its centre and its turn; the packing list; the event's texts.
class CrewSheetBuilder {
public:
    // What lengths are rounded to: a tenth of a metre, half a foot.
    static double resolution(LengthUnit unit);
    static CrewSheetContent build(const ExportLayout& layout, const FieldScale& scale,
                                  LengthUnit unit);
};
