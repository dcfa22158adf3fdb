#include "editing/export/AnnotationPainter.h"

#include "base/PixelFont.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The halo around a light line or any note's letters, as a share of the
// line's width or the letters' size.
constexpr double lineHaloShare = 0.5;
constexpr double letterHaloShare = 0.05;
// White over white paper or sand would vanish; a zone of it is shaded a
// little more than the others.
constexpr double whiteZoneShade = 0.4;

bool isLight(AnnotationColour colour) {
    return colour == AnnotationColour::white || colour == AnnotationColour::yellow;
}

// The arrow head of a lane drawn this wide: its length and half its base.
double arrowLength(double width) {
    return 4.5 * width;
}

double arrowHalfBase(double width) {
    return 2 * width;
}

} // namespace

AnnotationPainter::AnnotationPainter(QPointF origin, double scale, bool textAsOutlines)
    : origin_(origin), scale_(scale), textAsOutlines_(textAsOutlines) {}

QColor AnnotationPainter::colourOf(AnnotationColour colour) {
    switch (colour) {
    case AnnotationColour::red:
        return {0xE0, 0x1B, 0x24};
    case AnnotationColour::blue:
        return {0x1C, 0x5F, 0xD8};
    case AnnotationColour::yellow:
        return {0xFF, 0xD2, 0x00};
    case AnnotationColour::white:
        return {0xFF, 0xFF, 0xFF};
    case AnnotationColour::black:
        break;
    }
    return {0x14, 0x14, 0x14};
}

QColor AnnotationPainter::haloOf(AnnotationColour colour) {
    return isLight(colour) ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xFF, 0xFF, 0xFF, 0xA0);
}

QPointF AnnotationPainter::map(QPoint fieldPoint) const {
    return origin_ + QPointF(fieldPoint) * scale_;
}

double AnnotationPainter::lineWidth(const Annotation& annotation) const {
    return (annotation.width == AnnotationWidth::thick ? thickLine : thinLine) * scale_;
}

QFont AnnotationPainter::noteFont(const Annotation& note) const {
    QFont font = arialFont(std::max(1, int(std::lround(notePixels * scale_))),
                           note.width == AnnotationWidth::thick);
    // Measured and drawn at the same width on every target.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QRectF AnnotationPainter::reach(const Annotation& annotation) const {
    if (annotation.points.empty()) {
        return {};
    }
    if (annotation.kind == AnnotationKind::note) {
        const QFontMetricsF metrics(noteFont(annotation));
        const QPointF at = map(annotation.points.front());
        const double width = metrics.horizontalAdvance(annotation.text);
        const double halo = letterHaloShare * metrics.height() + 2;
        // Glyphs may overhang their advance by a little.
        const double overhang = metrics.height() / 4;
        return QRectF(at.x() - width / 2, at.y() - metrics.height() / 2, width, metrics.height())
            .adjusted(-halo - overhang, -halo, halo + overhang, halo);
    }
    // Points span no area of their own: a rectangle of them is null, and
    // uniting null rectangles gives nothing.
    QPointF least = map(annotation.points.front());
    QPointF most = least;
    for (const QPoint point : annotation.points) {
        const QPointF at = map(point);
        least = QPointF(std::min(least.x(), at.x()), std::min(least.y(), at.y()));
        most = QPointF(std::max(most.x(), at.x()), std::max(most.y(), at.y()));
    }
    const QRectF bounds(least, most);
    const double width = lineWidth(annotation);
    double margin = width * (0.5 + lineHaloShare);
    if (annotation.arrow) {
        margin = std::max(margin, arrowLength(width) + width);
    }
    margin += 2; // antialiasing
    return bounds.adjusted(-margin, -margin, margin, margin);
}

void AnnotationPainter::paint(QPainter& painter, const std::vector<Annotation>& annotations) const {
    for (const Annotation& annotation : annotations) {
        paint(painter, annotation);
    }
}

void AnnotationPainter::paint(QPainter& painter, const Annotation& annotation) const {
    if (annotation.points.empty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (annotation.kind) {
    case AnnotationKind::lane:
        paintLane(painter, annotation);
        break;
    case AnnotationKind::rectangle:
    case AnnotationKind::polygon:
        paintZone(painter, annotation);
        break;
    case AnnotationKind::note:
        paintNote(painter, annotation);
        break;
    }
    painter.restore();
}

void AnnotationPainter::paintLane(QPainter& painter, const Annotation& lane) const {
    if (lane.points.size() < 2) {
        return;
    }
    const QPointF from = map(lane.points[0]);
    const QPointF to = map(lane.points[1]);
    const double width = lineWidth(lane);
    const QLineF whole(from, to);
    QPolygonF head;
    QPointF lineEnd = to;
    if (lane.arrow && whole.length() > 0) {
        // The line stops inside the head, so that its end never shows past
        // the point.
        const double length = std::min(arrowLength(width), whole.length());
        const QPointF along = (to - from) / whole.length();
        const QPointF across(-along.y(), along.x());
        const QPointF base = to - along * length;
        head = QPolygonF{to, base + across * arrowHalfBase(width),
                         base - across * arrowHalfBase(width)};
        lineEnd = to - along * (length * 0.6);
    }
    if (isLight(lane.colour)) {
        const double halo = width * (1 + 2 * lineHaloShare);
        roundedLine(painter, from, lineEnd, haloOf(lane.colour), halo, head.isEmpty());
        if (!head.isEmpty()) {
            painter.setPen(
                QPen(haloOf(lane.colour), halo - width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(head);
        }
    }
    const QColor colour = colourOf(lane.colour);
    roundedLine(painter, from, lineEnd, colour, width, head.isEmpty());
    if (!head.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(head);
    }
}

void AnnotationPainter::roundedLine(QPainter& painter, QPointF from, QPointF to,
                                    const QColor& colour, double width, bool roundEnd) {
    // Round caps send the raster engine down its curve path, which costs
    // a thousand lanes seconds; a flat line with a disc at each end draws
    // the same shape at a tenth of the cost. The colour is opaque, so where
    // the disc and the line overlap nothing shows twice.
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(from, width / 2, width / 2);
    if (roundEnd) {
        painter.drawEllipse(to, width / 2, width / 2);
    }
}

void AnnotationPainter::paintZone(QPainter& painter, const Annotation& zone) const {
    QPolygonF corners;
    if (zone.kind == AnnotationKind::rectangle) {
        if (zone.points.size() < 2) {
            return;
        }
        const QRectF box = QRectF(map(zone.points[0]), map(zone.points[1])).normalized();
        corners = QPolygonF(box);
    } else {
        for (const QPoint point : zone.points) {
            corners.append(map(point));
        }
    }
    QPainterPath outline;
    outline.addPolygon(corners);
    outline.closeSubpath();
    QColor shade = colourOf(zone.colour);
    shade.setAlphaF(float(zone.colour == AnnotationColour::white ? whiteZoneShade : zoneShade));
    painter.fillPath(outline, shade);
    const double width = lineWidth(zone);
    if (isLight(zone.colour)) {
        painter.strokePath(outline, QPen(haloOf(zone.colour), width * (1 + 2 * lineHaloShare),
                                         Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    }
    painter.strokePath(
        outline, QPen(colourOf(zone.colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void AnnotationPainter::paintNote(QPainter& painter, const Annotation& note) const {
    if (note.text.isEmpty()) {
        return;
    }
    const QFont font = noteFont(note);
    const QFontMetricsF metrics(font);
    const QPointF at = map(note.points.front());
    // Its point is the text's middle.
    const QPointF baseline(at.x() - metrics.horizontalAdvance(note.text) / 2,
                           at.y() + (metrics.ascent() - metrics.descent()) / 2);
    const std::vector<PlacedGlyph> glyphs = placedGlyphs(font, note.text, baseline);
    const QPen halo = haloPen(note, metrics);
    if (textAsOutlines_) {
        // Every halo first, then every letter: a halo never covers the
        // letter before it.
        for (const bool letters : {false, true}) {
            for (const PlacedGlyph& glyph : glyphs) {
                const auto sprite = sprites_.find(spriteKey(glyph, note.colour));
                if (sprite != sprites_.end()) {
                    // Whole pixels: the same letter looks the same wherever
                    // it is.
                    painter.drawImage(
                        QPoint(int(std::lround(glyph.at.x())), int(std::lround(glyph.at.y()))) +
                            sprite->second.offset,
                        letters ? sprite->second.letter : sprite->second.halo);
                    continue;
                }
                const QPainterPath outline =
                    glyph.font.pathForGlyph(glyph.index).translated(glyph.at);
                if (letters) {
                    painter.fillPath(outline, colourOf(note.colour));
                } else {
                    painter.strokePath(outline, halo);
                }
            }
        }
        return;
    }
    for (const PlacedGlyph& glyph : glyphs) {
        painter.strokePath(glyph.font.pathForGlyph(glyph.index).translated(glyph.at), halo);
    }
    painter.setFont(font);
    painter.setPen(colourOf(note.colour));
    painter.drawText(baseline, note.text);
}

QPen AnnotationPainter::haloPen(const Annotation& note, const QFontMetricsF& metrics) {
    return QPen(haloOf(note.colour), 2 * letterHaloShare * metrics.height(), Qt::SolidLine,
                Qt::RoundCap, Qt::RoundJoin);
}

void AnnotationPainter::prepareNotes(const std::vector<Annotation>& annotations) {
    // A letter with its halo is drawn once for each face and colour, then
    // stamped: stroking the halo of every letter of every note is what a
    // layout of many long notes would otherwise cost, seconds.
    QSet<QPair<QString, int>> laidOut;
    for (const Annotation& note : annotations) {
        if (note.kind != AnnotationKind::note || note.text.isEmpty()) {
            continue;
        }
        const auto key = qMakePair(note.text, int(note.width) * 8 + int(note.colour));
        if (laidOut.contains(key)) {
            continue;
        }
        laidOut.insert(key);
        const QFont font = noteFont(note);
        const QPen halo = haloPen(note, QFontMetricsF(font));
        for (const PlacedGlyph& glyph : placedGlyphs(font, note.text, QPointF(0, 0))) {
            const SpriteKey sprite = spriteKey(glyph, note.colour);
            if (sprites_.find(sprite) != sprites_.end()) {
                continue;
            }
            const QPainterPath outline = glyph.font.pathForGlyph(glyph.index);
            const double margin = halo.widthF() / 2 + 2;
            const QRect cell =
                outline.boundingRect().adjusted(-margin, -margin, margin, margin).toAlignedRect();
            const auto draw = [&](const std::function<void(QPainter&)>& what) {
                QImage image(cell.size().expandedTo(QSize(1, 1)),
                             QImage::Format_ARGB32_Premultiplied);
                if (!image.isNull()) {
                    image.fill(Qt::transparent);
                    QPainter onSprite(&image);
                    onSprite.setRenderHint(QPainter::Antialiasing);
                    onSprite.translate(-cell.topLeft());
                    what(onSprite);
                }
                return image;
            };
            QImage haloImage = draw([&](QPainter& p) { p.strokePath(outline, halo); });
            QImage letterImage =
                draw([&](QPainter& p) { p.fillPath(outline, colourOf(note.colour)); });
            if (haloImage.isNull() || letterImage.isNull()) {
                continue;
            }
            sprites_.emplace(
                sprite, GlyphSprite{std::move(haloImage), std::move(letterImage), cell.topLeft()});
        }
    }
}

AnnotationPainter::SpriteKey AnnotationPainter::spriteKey(const PlacedGlyph& glyph,
                                                          AnnotationColour colour) {
    return {glyph.font.familyName() + QLatin1Char('/') + glyph.font.styleName() + QLatin1Char('/') +
                QString::number(glyph.font.pixelSize()) + QLatin1Char('/') +
                QString::number(glyph.font.weight()),
            glyph.index, int(colour)};
}

std::vector<AnnotationPainter::PlacedGlyph>
AnnotationPainter::placedGlyphs(const QFont& font, const QString& text, QPointF baseline) {
    // One path a glyph: the raster engine fills a path of many glyphs far
    // more slowly than the glyphs one by one.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<PlacedGlyph> glyphs;
    if (!line.isValid()) {
        return glyphs;
    }
    const QPointF origin = baseline - QPointF(0, line.ascent());
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            glyphs.push_back({raw, indexes[i], origin + positions[i]});
        }
    }
    return glyphs;
}
