#pragma once

#include "editing/export/BreakoutTablePages.h"
#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportLayout.h"
#include "editing/export/PlanNumberLabels.h"
#include "editing/export/SightPageOptions.h"
#include "layout/LengthUnit.h"
#include "layout/SightSettings.h"
#include "layout/sight/SightTypes.h"

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <vector>

class ExportSight;
class QPainter;

// The "Обзор" pages: for each side, the view from its start point at the
// eye height — the plan with what cannot be seen shaded, every bunker
// marked seen or hidden under its number, the eye point, the visible share
// of the playing area — and the side's breakout table beside it, going on
// over further pages where it is long. Draws in SheetPage dots; the page
// numbers are the document's.
class SightPages {
public:
    // crew numbers the bunkers; planPicture is the plan cut from the sheet
    // (CrewSheetPainter::planPicture), planPictureSize the full-size plan's.
    SightPages(const ExportLayout& layout, const CrewSheetContent& crew, const ExportSight& sight,
               const SightPageOptions& options, LengthUnit unit, QImage planPicture,
               QSize planPictureSize);

    int pageCount() const;
    void paint(QPainter& painter, int index) const;

    // How the eye's height is named: "с колена (1,0 м)", or "глаза на
    // 1,2 м" for a height no posture has.
    static QString eyeText(double metres);
    // A share of 0 .. 1 as printed: "62,4 %".
    static QString shareText(double share);
    // The line under the plan.
    static QString summaryText(StartSide side, double eyeMetres, double share);

private:
    struct Side {
        StartSide side;
        qv::sight::SightResult sight;
        BreakoutTablePages table;
    };

    void placePage(const BreakoutTablePages& table);
    void paintHeader(QPainter& painter, const Side& side, bool continued) const;
    void paintPlan(QPainter& painter, const Side& side) const;
    void paintMarks(QPainter& painter, const Side& side) const;
    void paintEye(QPainter& painter, const Side& side) const;
    void paintTexts(QPainter& painter, const Side& side) const;

    QString eventName_;
    QString eventLocation_;
    double eyeMetres_;
    std::vector<CrewRow> rows_;
    std::vector<QPolygonF> outlines_; // per figure of the layout, in field coordinates
    std::vector<Side> sides_;
    QImage planPicture_;
    QRectF planRect_;
    QTransform fieldToPage_;
    QRectF summaryRect_;
    QRectF legendRect_;
    QRectF tableTitleRect_;
    PlanNumberLabels labels_;
};
