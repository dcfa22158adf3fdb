#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// What the set-up pages tell the crew that builds the field, as texts ready
// to print: one numbered row per bunker and the packing list. The numbers
// are the ones written beside the bunkers on the pages' plan.

// One bunker: where to put it, measured from its centre with a tape.
struct CrewRow {
    int number = 0;
    std::size_t figure = 0; // its place in ExportLayout::figures
    QString kindName;       // Russian
    QString code;
    QString fromCentreLine; // a number in the content's unit, e.g. "5,2"
    QString fromSideline;
    QString turn; // e.g. "45°"
};

// One kind on the field and how many of it.
struct CrewInventoryLine {
    QString kindName;
    QString code;
    int count = 0;
};

struct CrewSheetContent {
    QString eventName;
    QString eventLocation;
    QString unitSymbol;        // "м" or "фт", for the distance columns' headers
    std::vector<CrewRow> rows; // by number, 1 first
    std::vector<CrewInventoryLine> inventory;
    int total = 0;
};
