#pragma once

#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportLayout.h"
#include "layout/FieldScale.h"
#include "layout/LengthUnit.h"

// The texts of the crew's set-up pages for a layout: every bunker the sheet
// draws, numbered across the field from its left end to its right (top to
// bottom where two stand level), with where it stands as the crew tapes it
// (CrewCoordinates) and its turn; with symmetry on, the number of its mirror
// image; the packing list; the event's texts.
class CrewSheetBuilder {
public:
    static CrewSheetContent build(const ExportLayout& layout, const FieldScale& scale,
                                  LengthUnit unit);
};
