#pragma once

#include "layout/Annotation.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

// Draws the lanes, zones and notes players draw over a layout, in the
// sheet's style, wherever paper shows them: on the exported picture and on
// the players' page. Field coordinates are taken to the target by a scale
// and an origin, so that widths and text sizes grow with the plan and a
// note reads the same on either.
class AnnotationPainter {
public:
    // Sizes in field pixels: at the sheet's 2.5 pixels a field pixel, a
    // thin lane is 1 mm on A4 paper and a note's letters as tall as the
    // bunkers' codes.
    static constexpr double thinLine = 2.4;
    static constexpr double thickLine = 4.8;
    static constexpr double notePixels = 18;
    // How much of a zone's colour its inside takes: the bunkers under it
    // stay plain to see.
    static constexpr double zoneShade = 0.3;

    // origin: where field point (0, 0) lies on the target; scale: target
    // pixels per field pixel. textAsOutlines fills a note's letters as
    // shapes, which gives the same pixels at every run; otherwise they are
    // written as text, which a PDF reader can find and copy.
    AnnotationPainter(QPointF origin, double scale, bool textAsOutlines);

    QPointF map(QPoint fieldPoint) const;
    // What the annotation covers on the target, its line, arrow head, a
    // note's letters and their halo included.
    QRectF reach(const Annotation& annotation) const;
    void paint(QPainter& painter, const std::vector<Annotation>& annotations) const;
    void paint(QPainter& painter, const Annotation& annotation) const;

    // The shade a palette's colour is drawn in, and what goes around it so
    // that it reads on the grass, the sand and white paper alike (opaque
    // around the light colours' lines).
    static QColor colourOf(AnnotationColour colour);
    static QColor haloOf(AnnotationColour colour);
    QFont noteFont(const Annotation& note) const;

private:
    double lineWidth(const Annotation& annotation) const;
    void paintLane(QPainter& painter, const Annotation& lane) const;
    static void roundedLine(QPainter& painter, QPointF from, QPointF to, const QColor& colour,
                            double width, bool roundEnd);
    void paintZone(QPainter& painter, const Annotation& zone) const;
    void paintNote(QPainter& painter, const Annotation& note) const;
    static std::vector<QPainterPath> glyphOutlines(const QFont& font, const QString& text,
                                                   QPointF baseline);

    QPointF origin_;
    double scale_;
    bool textAsOutlines_;
};
