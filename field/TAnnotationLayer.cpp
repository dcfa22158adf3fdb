/*
 * Keeps lanes and zones as ready images, one for each group of annotations, and copies them to the
 * screen while the view shows a plain zoom. groups_ holds the lifted annotations, and one missing
 * from it counts as staying; pictures_ holds the image, offset and stale mark of a group. A change
 * of records, zoom or grouping marks the pictures stale and the next paint renders them from the
 * model, while moving a group changes its offset alone. The staying picture exists from
 * construction on, and both lift and land keep it.
 */
#include "field/TAnnotationLayer.h"

#include "field/TAnnotationItem.h"
#include "layout/LayoutModel.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Room for the widest line and an arrow head beyond the plan's edge.
constexpr qreal kRoom = 16;

} // namespace

TAnnotationLayer::TAnnotationLayer(const LayoutModel& model, QSize plan)
    : model_(model), plan_(plan) {
    // Presses go through to the items beneath, although the layer spans the whole plan.
    setAcceptedMouseButtons(Qt::NoButton);
    // Without this flag exposedRect is the whole bounding rectangle, and a small repaint would
    // copy the pictures in full.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    pictures_.insert(staying, Picture{});
}

bool TAnnotationLayer::paints(const Annotation& annotation) {
    return annotation.kind != AnnotationKind::note;
}

void TAnnotationLayer::invalidate() {
    for (Picture& picture : pictures_) {
        picture.stale = true;
    }
    update();
}

void TAnnotationLayer::addOnTop(const std::vector<Annotation>& annotations) {
    Picture& picture = pictures_[staying];
    // Painting onto the image is right only while it is current and the sole one; otherwise the
    // next paint renders from the model, so the new records must be there by then.
    if (picture.stale || !groups_.isEmpty() || pictures_.size() > 1) {
        invalidate();
        return;
    }
    QPainter painter(&picture.image);
    painter.scale(zoom_, zoom_);
    painter.translate(-boundingRect().topLeft());
    for (const Annotation& annotation : annotations) {
        if (paints(annotation)) {
            TAnnotationItem::paintBody(&painter, annotation);
        }
    }
    update();
}

void TAnnotationLayer::setZoom(qreal zoom) {
    if (zoom != zoom_ && zoom > 0) {
        zoom_ = zoom;
        invalidate();
    }
}

void TAnnotationLayer::lift(const QHash<AnnotationId, int>& groups) {
    bool changed = false;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.value() == staying) {
            // remove stands before the ||, so it runs even when changed is already true.
            changed = groups_.remove(it.key()) > 0 || changed;
        } else if (groups_.value(it.key(), staying) != it.value()) {
            groups_.insert(it.key(), it.value());
            changed = true;
        }
        if (it.value() != ownItem && !pictures_.contains(it.value())) {
            pictures_.insert(it.value(), Picture{});
        }
    }
    // With the last annotation put back, the extra pictures go; staying is copied out first
    // because clear drops it too.
    if (groups_.isEmpty() && pictures_.size() > 1) {
        const Picture kept = pictures_.value(staying);
        pictures_.clear();
        pictures_.insert(staying, kept);
        changed = true;
    }
    if (changed) {
        invalidate();
    }
}

void TAnnotationLayer::moveGroup(int group, QPointF offset) {
    auto found = pictures_.find(group);
    if (found == pictures_.end() || found->offset == offset) {
        return;
    }
    found->offset = offset;
    update();
}

void TAnnotationLayer::land() {
    if (groups_.isEmpty() && pictures_.size() == 1) {
        return;
    }
    groups_.clear();
    const Picture kept = pictures_.value(staying);
    pictures_.clear();
    pictures_.insert(staying, kept);
    // The staying image may have been rendered without the lifted annotations, so it is made
    // afresh once they return to it.
    invalidate();
}

QRectF TAnnotationLayer::boundingRect() const {
    return QRectF(QPointF(0, 0), QSizeF(plan_)).adjusted(-kRoom, -kRoom, kRoom, kRoom);
}

void TAnnotationLayer::render(int group, Picture& picture) {
    const QRectF area = boundingRect();
    // At zoom 1.5 a plan of 1000 by 600 has an area of 1032 by 632, giving an image of 1548 by
    // 948; ceil keeps a last partial pixel.
    const QSize size(int(std::ceil(area.width() * zoom_)), int(std::ceil(area.height() * zoom_)));
    if (picture.image.size() != size) {
        picture.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    // The image is reused at an unchanged size, so the old lines have to be wiped.
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.scale(zoom_, zoom_);
    painter.translate(-area.topLeft());
    for (const AnnotationRecord& record : model_.annotations()) {
        if (paints(record.annotation) && groups_.value(record.id, staying) == group) {
            TAnnotationItem::paintBody(&painter, record.annotation);
        }
    }
    picture.stale = false;
}

void TAnnotationLayer::paintDirectly(QPainter* painter) const {
    for (const AnnotationRecord& record : model_.annotations()) {
        const int group = groups_.value(record.id, staying);
        if (paints(record.annotation) && group != ownItem) {
            painter->save();
            painter->translate(pictures_.value(group).offset);
            TAnnotationItem::paintBody(painter, record.annotation);
            painter->restore();
        }
    }
}

void TAnnotationLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QTransform shown = painter->worldTransform();
    // Only a plain zoom of the view is shown from the pictures; anything
    // else (a printer, a turned view) is painted as it is asked.
    if (shown.type() > QTransform::TxScale || std::abs(shown.m11() - zoom_) > 1e-9 ||
        std::abs(shown.m22() - zoom_) > 1e-9) {
        paintDirectly(painter);
        return;
    }
    const QRectF area = boundingRect();
    const QRectF exposed = option != nullptr ? option->exposedRect : area;
    painter->save();
    painter->resetTransform();
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
        Picture& picture = it.value();
        if (picture.stale) {
            render(it.key(), picture);
        }
        // The picture's pixels are the screen's: it is shown without
        // scaling, at the whole pixel where the view puts its corner.
        const QPointF corner = shown.map(area.topLeft() + picture.offset);
        const QPointF at(std::round(corner.x()), std::round(corner.y()));
        // One pixel more on each side makes up for rounding the corner, which shifts the picture
        // by up to half a pixel.
        const QRectF target = shown.mapRect(exposed).adjusted(-1, -1, 1, 1);
        const QRectF source = target.translated(-at).intersected(QRectF(picture.image.rect()));
        if (!source.isEmpty()) {
            painter->drawImage(source.topLeft() + at, picture.image, source);
        }
    }
    painter->restore();
}
