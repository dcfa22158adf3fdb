#include "field/SightMarksItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

const QColor SightMarksItem::seenColour(20, 150, 60);
const QColor SightMarksItem::hiddenColour(205, 40, 40);

namespace {

// Room around the outlines for the eyes beside them, at the smallest zoom.
constexpr qreal kGlyphRoom = 64;

QPainterPath eyeGlyph(qreal size) {
    QPainterPath eye;
    const qreal half = size / 2;
    eye.moveTo(-half, 0);
    eye.quadTo(0, -half * 1.1, half, 0);
    eye.quadTo(0, half * 1.1, -half, 0);
    eye.addEllipse(QPointF(0, 0), half * 0.32, half * 0.32);
    return eye;
}

} // namespace

SightMarksItem::SightMarksItem() {
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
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
        prepareGeometryChange();
        bounds_ = bounds;
    }
    marks_ = std::move(marks);
    update();
}

void SightMarksItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF exposed = option->exposedRect.adjusted(-kGlyphRoom, -kGlyphRoom, kGlyphRoom,
                                                        kGlyphRoom);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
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
    paintGlyphs(painter);
}

// Drawn in screen pixels, so that they read the same at every zoom.
void SightMarksItem::paintGlyphs(QPainter* painter) const {
    const QTransform toScreen = painter->worldTransform();
    const QRectF shown = painter->viewport();
    const QPainterPath glyph = eyeGlyph(glyphSize);
    const qreal half = glyphSize / 2;
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen outline(Qt::white, 3);
    for (const Mark& mark : marks_) {
        const QRectF box = mark.outline.boundingRect();
        // Above the bunker's top right corner, clear of its picture.
        const QPointF at = toScreen.map(box.topRight()) + QPointF(half, -half);
        if (!shown.adjusted(-glyphSize, -glyphSize, glyphSize, glyphSize).contains(at)) {
            continue;
        }
        const QPainterPath placed = glyph.translated(at);
        const QColor colour = mark.seen ? seenColour : hiddenColour;
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(placed);
        if (!mark.seen) {
            painter->drawLine(at + QPointF(-half, half), at + QPointF(half, -half));
        }
        painter->setPen(QPen(colour, 1.5));
        painter->setBrush(mark.seen ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        painter->drawPath(placed);
        if (!mark.seen) {
            painter->drawLine(at + QPointF(-half, half), at + QPointF(half, -half));
        }
    }
    painter->restore();
}
