#pragma once

#include "editing/export/CrewSheetContent.h"
#include "layout/LayoutSnapshot.h"

#include <QStringList>

#include <vector>

// How many bunkers of each kind a layout holds: the crew's packing list,
// and what the editor shows before printing.
class FigureInventory {
public:
    // One line per kind the codes name, in the toolbar's order; codes of no
    // known kind follow in alphabetical order, under their code.
    static std::vector<CrewInventoryLine> count(const QStringList& codes);
    static std::vector<CrewInventoryLine> of(const LayoutSnapshot& figures);
    static int total(const std::vector<CrewInventoryLine>& lines);
};
