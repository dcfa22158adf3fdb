#pragma once

#include "editing/export/ExportLayout.h"
#include "editing/export/PlayersSheetContent.h"

// What the players' page shows of the layout the sheet draws: only the
// figures the sheet draws count, and only their kinds join the legend.
class PlayersSheetBuilder {
public:
    static PlayersSheetContent build(const ExportLayout& layout);
};
