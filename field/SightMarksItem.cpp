/*
 * Paints the outline and the eye of each bunker's mark. setMarks compares the new marks with those
 * held and asks for a repaint of the places that differ; paint then draws the outlines in field
 * coordinates and hands over to paintGlyphs, which drops the zoom and places ready-made pixmaps in
 * screen pixels. Bounds, repaint areas and the exposed test are all widened by kGlyphRoom, because
 * an eye stands outside its outline.
 */
#include "field/SightMarksItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <cmath>

const QColor SightMarksItem::seenColour(20, 150, 60);
const QColor SightMarksItem::hiddenColour(205, 40, 40);

namespace {

// Room around the outlines for the eyes beside them, in field pixels at the
// smallest zoom (a quarter).
constexpr qreal kGlyphRoom = 4 * (SightMarksItem::glyphSize + 8);

// Centred on the origin. A quadratic curve reaches half the height of its control point, so at
// size 11 the lids stand 5.5 * 1.1 / 2, about 3, above and below the middle line.
QPainterPath eyeGlyph(qreal size) {
    QPainterPath eye;
    const qreal half = size / 2;
    eye.moveTo(-half, 0);
    eye.quadTo(0, -half * 1.1, half, 0);
    eye.quadTo(0, half * 1.1, -half, 0);
    eye.addEllipse(QPointF(0, 0), half * 0.32, half * 0.32);
    return eye;
}

// Room around the glyph for its white edge.
constexpr qreal kGlyphEdge = 3;

} // namespace

SightMarksItem::SightMarksItem() {
    setAcceptedMouseButtons(Qt::NoButton);
    // Without this flag exposedRect is the whole bounding rectangle, and paint could not skip the
    // marks outside the part being repainted.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    // A dragged eye changes the shade beneath at every step but the marks
    // only now and then: they are painted once and shown from the cache.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void SightMarksItem::setMarks(std::vector<Mark> marks) {
    QRectF bounds;
    for (const Mark& mark : marks) {
        bounds = bounds.united(mark.outline.boundingRect());
    }
    if (!bounds.isNull()) {
        bounds.adjust(-kGlyphRoom, -kGlyphRoom, kGlyphRoom, kGlyphRoom);
    }
    if (bounds != bounds_) {
        // Must come before bounds_ changes: the scene still needs the old rectangle from
        // boundingRect.
        prepareGeometryChange();
        bounds_ = bounds;
    }
    if (marks.size() != marks_.size()) {
        // With another number of marks an index no longer pairs old with new, so everything is
        // repainted.
        marks_ = std::move(marks);
        update();
        return;
    }
    // Only the marks that changed are painted into the cache again.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == marks_[i]) {
            continue;
        }
        const QRectF was = marks_[i].outline.boundingRect();
        const QRectF is = marks[i].outline.boundingRect();
        // The old and the new place together, so that a moved outline leaves nothing behind.
        update(was.united(is).adjusted(-kGlyphRoom, -kGlyphRoom, kGlyphRoom, kGlyphRoom));
    }
    marks_ = std::move(marks);
}

void SightMarksItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF exposed =
        option->exposedRect.adjusted(-kGlyphRoom, -kGlyphRoom, kGlyphRoom, kGlyphRoom);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // Hidden outlines go last, so red dashes lie over green where two outlines share an edge.
    for (const bool seen : {true, false}) {
        QPen pen(seen ? seenColour : hiddenColour, 2, seen ? Qt::SolidLine : Qt::DashLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        for (const Mark& mark : marks_) {
            if (mark.seen == seen && mark.outline.boundingRect().intersects(exposed)) {
                painter->drawPolygon(mark.outline);
            }
        }
    }
    painter->restore();
    paintGlyphs(painter, exposed);
}

// Holds one pixmap for seen and one for hidden; another pixel ratio replaces the one held. At
// ratio 1.5 the side of 11 + 2 * 3 = 17 becomes 25.5, rounded up to 26 device pixels.
const QPixmap& SightMarksItem::glyph(bool seen, qreal pixelRatio) {
    static QPixmap made[2];
    QPixmap& shown = made[seen ? 1 : 0];
    if (!shown.isNull() && shown.devicePixelRatio() == pixelRatio) {
        return shown;
    }
    const qreal side = glyphSize + 2 * kGlyphEdge;
    QPixmap picture(QSize(int(std::ceil(side * pixelRatio)), int(std::ceil(side * pixelRatio))));
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2, side / 2);
    const QPainterPath eye = eyeGlyph(glyphSize);
    const qreal half = glyphSize / 2;
    const QLineF cross(-half, half, half, -half);
    // The wider white stroke goes under the coloured one and leaves 0.75 of white on either side
    // of it.
    painter.setPen(QPen(Qt::white, 3));
    painter.drawPath(eye);
    if (!seen) {
        painter.drawLine(cross);
    }
    painter.setPen(QPen(seen ? seenColour : hiddenColour, 1.5));
    painter.setBrush(seen ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    painter.drawPath(eye);
    if (!seen) {
        painter.drawLine(cross);
    }
    painter.end();
    shown = picture;
    return shown;
}

// Drawn in screen pixels, so that they read the same at every zoom.
void SightMarksItem::paintGlyphs(QPainter* painter, const QRectF& exposed) const {
    const QTransform toScreen = painter->worldTransform();
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    const qreal half = glyphSize / 2 + kGlyphEdge;
    // An eye whose middle lies up to 8.5 pixels off the edge still shows in part; the margin of 17
    // lets it through.
    const QRectF shown =
        QRectF(painter->viewport()).adjusted(-2 * half, -2 * half, 2 * half, 2 * half);
    painter->save();
    painter->resetTransform();
    for (const Mark& mark : marks_) {
        const QRectF box = mark.outline.boundingRect();
        if (!box.intersects(exposed)) {
            continue;
        }
        // Above the bunker's top right corner, clear of its picture.
        const QPointF at = toScreen.map(box.topRight()) + QPointF(glyphSize / 2, -glyphSize / 2);
        if (shown.contains(at)) {
            painter->drawPixmap(at - QPointF(half, half), glyph(mark.seen, ratio));
        }
    }
    painter->restore();
}
