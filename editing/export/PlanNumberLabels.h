#pragma once

#include "editing/export/CrewNumberPlacer.h"
#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportLayout.h"

#include <QFont>
#include <QRectF>

#include <vector>

// The bunkers' numbers on a printed plan, each placed beside its bunker
// clear of the bunkers, their codes and the other numbers.
struct PlanNumberLabels {
    // Per row, in the rows' order: the bunker's box on the page and its
    // number's label.
    std::vector<QRectF> bunkerBoxes;
    std::vector<CrewNumberPlacer::Placement> labels;

    // planRect: where the full-size plan lies on the page; planScale: its
    // pixels per dot. font: the numbers' font.
    static PlanNumberLabels place(const std::vector<CrewRow>& rows, const ExportLayout& layout,
                                  const QRectF& planRect, double planScale, const QFont& font);
};
