#pragma once

#include "layout/Annotation.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// What the players' page "Разбор" shows of a layout besides its plan:
// the names written beside the codes, the annotations drawn over it, and
// the legend of the kinds on the field.

// One kind on the field: its picture, Russian name, code and how many.
struct PlayersLegendLine {
    QImage picture; // the kind's picture unturned, premultiplied; null for an unknown kind
    QString kindName;
    QString code;
    int count = 0;
};

// A bunker's name where the sheet writes it, in pixels of the full-size
// plan (ExportPlan::nameCell).
struct PlayersName {
    QRect cell;
    QString name;
};

struct PlayersSheetContent {
    QString eventName;
    QString eventLocation;
    std::vector<PlayersName> names;
    std::vector<Annotation> annotations;
    std::vector<PlayersLegendLine> legend; // in the toolbar's order
    int total = 0;
};
