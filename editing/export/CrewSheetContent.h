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
    int twinNumber = 0;     // the row of its mirror image with symmetry on; 0: none
    std::size_t figure = 0; // its place in ExportLayout::figures
    QString kindName;       // Russian
    QString code;
    QString name; // the bunker's own name; empty for none
    // In the content's unit with the half or the sideline named, e.g.
    // "5,2 лев." and "3,0 верх."; on the centre line "0,0".
    QString fromCentreLine;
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
    bool twinsMarked = false;  // symmetry was on: rows name their twins
    std::vector<CrewRow> rows; // by number, 1 first
    std::vector<CrewInventoryLine> inventory;
    int total = 0;
};
