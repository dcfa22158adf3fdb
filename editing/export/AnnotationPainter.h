#pragma once

#include "layout/Annotation.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <map>
#include <tuple>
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
    // Makes the letters of these notes ahead, for a painter that fills
    // them as outlines; painting then only reads what was made, and may run
    // on several threads at once.
    void prepareNotes(const std::vector<Annotation>& annotations);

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
    struct PlacedGlyph {
        QRawFont font;
        quint32 index = 0;
        QPointF at; // its origin on the baseline
    };
    // A letter's face, glyph and colour.
    using SpriteKey = std::tuple<QString, quint32, int>;
    struct GlyphSprite {
        QImage halo;   // premultiplied
        QImage letter; // premultiplied, the same size
        QPoint offset; // from the letter's origin to the images' corner
    };

    static std::vector<PlacedGlyph> placedGlyphs(const QFont& font, const QString& text,
                                                 QPointF baseline);
    static SpriteKey spriteKey(const PlacedGlyph& glyph, AnnotationColour colour);
    static QPen haloPen(const Annotation& note, const QFontMetricsF& metrics);

    QPointF origin_;
    double scale_;
    bool textAsOutlines_;
    std::map<SpriteKey, GlyphSprite> sprites_;
};
