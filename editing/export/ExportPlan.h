#pragma once

#include "editing/export/ExportLayout.h"
#include "editing/export/ExportRenderList.h"
#include "editing/export/ExportStamp.h"
#include "editing/export/SheetRulerPainter.h"

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// Everything the printable picture shows, gathered before drawing: the
// pictures to make (turned and scaled figures, the scaled logo) and, once
// they are made, the stamps to draw in order.
class ExportPlan {
public:
    ExportPlan(const ExportLayout& layout, const ExportArtwork& artwork);

    // Where the full-size field plan of this size lies on the canvas.
    static QPoint planOrigin(QSize planSize);
    // Where a figure is drawn, in pixels of the full-size plan.
    static QRect figureBoxOnPlan(const ExportFigure& figure);
    // The cell of a figure's code under its box, in the box's coordinates.
    static QRect codeCell(const QString& caption, const QRect& box);
    // Where a figure's name is written, in pixels of the full-size plan: on
    // its code's line, a space after the code (centred under the box for a
    // figure without one); in labelFont().
    static QRect nameCell(const ExportFigure& figure);
    // The bold face of the codes and names under the figures.
    static QFont labelFont();
    // Where field point (0, 0) lies on the canvas for a full-size plan of
    // this size, as the figures are placed; the canvas has
    // ExportComposer::exportScale pixels a field pixel.
    static QPointF fieldOrigin(QSize planSize);
    // The same from the plan's own top-left corner.
    static QPointF fieldOriginOnPlan();

    ExportRenderList& renders() { return renderList_; }

    // Valid once every render is made. What is drawn over the plan (the
    // bunkers' names, then the annotations) comes last, from
    // overlayBegin() on, so that the sheet may be had without it.
    std::vector<ExportStamp> stamps();
    std::size_t overlayBegin() const { return overlayBegin_; }

private:
    void addArtwork(std::vector<ExportStamp>& out) const;
    void addTitles(std::vector<ExportStamp>& out);
    void addPlanCaption(std::vector<ExportStamp>& out);
    void addRulers(std::vector<ExportStamp>& out) const;
    void addFigure(std::vector<ExportStamp>& out, const ExportFigure& figure,
                   const TPNGObject& picture);
    void addName(std::vector<ExportStamp>& out, const ExportFigure& figure);
    void prepareNames();
    void addAnnotations(std::vector<ExportStamp>& out);
    // A text whose cell's top-left is at (cellX, cellY).
    ExportStamp textStamp(const QString& text, const QFont& font, int cellX, int cellY);
    const ExportTextMask& keepText(const QString& text, const QFont& font);

    const ExportLayout& layout_;
    const ExportArtwork& artwork_;
    const int fieldX_;
    const int fieldY_;
    ExportRenderList renderList_;
    std::optional<std::size_t> logoRender_;
    std::vector<std::optional<std::size_t>> figureRenders_;
    std::size_t overlayBegin_ = 0;
    // The annotations drawn once, as one picture over the part of the
    // canvas they cover.
    TPNGObject annotationLayer_;
    // The rulers' strips, kept here for the stamps that point at them.
    std::vector<SheetRulerPainter::Strip> rulers_;
    // Each distinct text is rendered once; std::map keeps the masks in place.
    std::map<std::pair<int, QString>, ExportTextMask> texts_;
};
