#pragma once

#include "editing/export/SheetScaleMarks.h"
#include "field/pictures/TPNGObject.h"
#include "layout/Annotation.h"
#include "layout/SightSettings.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <vector>

// What the export draws: a layout's figures with their full-size pictures,
// and the sheet's texts and logo. The pictures are borrowed, not copied: a
// full layout holds hundreds of figures and the field plan alone is 34 MB,
// so every picture must outlive the composition that reads it.

// One placed figure.
struct ExportFigure {
    const TPNGObject* picture = nullptr; // its full-size unturned picture; none skips the figure
    quint8 rotationStep = 0;             // 45 degrees each
    QRect box;                           // in field coordinates (the field picture's pixels)
    QString caption;                     // its kind code
    QString name{};                      // its own name, written after the code; empty for none
};

struct ExportLayout {
    std::vector<ExportFigure> figures; // in list order: later ones cover earlier ones
    QString eventName;
    QString eventLocation;
    const TPNGObject* logo = nullptr; // truecolour; none leaves the top corners empty
    bool symmetric = false;           // the layout mirrors its halves: twins are marked
    SheetScaleMarks scaleMarks;       // the plan's rulers and caption, in the editor's unit
    // The lanes, zones and notes drawn over the plan, in drawing order; none
    // when the layout keeps them off paper.
    std::vector<Annotation> annotations{};
    SightSettings sight;              // the layout's own bunker heights and start points
};

// The built-in pictures around the field: the plan at full resolution
// (3256 x 2632), the upright legend strip and the maker's mark strip.
struct ExportArtwork {
    const TPNGObject& fieldPlan;
    const TPNGObject& legend;
    const TPNGObject& makerMark;
};
