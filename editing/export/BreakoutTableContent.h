#pragma once

#include <QString>

#include <vector>

// What the breakout table tells the players, as texts ready to print: for
// every bunker, numbered as the set-up pages number it, how far it is off
// the break from each start and in what order the bunkers are reached.

// From one start: the distance in the table's unit, the running time in
// seconds and the place in the order; "—" for a bunker without a footprint.
struct BreakoutCells {
    QString distance;
    QString seconds;
    QString order;
};

struct BreakoutTableRow {
    int number = 0;
    QString kindName; // Russian, with the bunker's own name where it has one
    QString code;
    std::vector<BreakoutCells> sides; // in the order of BreakoutTableContent::sideNames
};

struct BreakoutTableContent {
    QString unitSymbol; // "м" or "фт"
    // The starts the table is worked out from, as the headers name them:
    // "слева", "справа".
    std::vector<QString> sideNames;
    // The running speed, in the unit a second: "6,0 м/с".
    QString speedText;
    std::vector<BreakoutTableRow> rows; // by number, 1 first
};
