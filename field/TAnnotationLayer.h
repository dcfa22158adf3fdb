#pragma once

#include "layout/Annotation.h"

#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSize>

class LayoutModel;

// The lanes and zones of a layout painted as one picture over the bunkers.
// Drawn smooth, a thousand lanes take far longer to paint than a frame
// lasts, and a bunker dragged under them repaints what covers it at every
// step: the layer paints them once, at the screen's pixels for the zoom,
// and shows that picture after. What a drag moves is lifted out into a
// picture of its own for each way its members follow the drag (along,
// mirrored, only along the line), painted once and shown moved; notes
// paint themselves.
class TAnnotationLayer : public QGraphicsItem {
public:
    // The picture of annotations that stay where their records are.
    static constexpr int staying = 0;
    // Shown by its own item, not by the layer (a shape being changed).
    static constexpr int ownItem = -1;

    TAnnotationLayer(const LayoutModel& model, QSize plan);

    // Paints everything afresh at the next showing (an annotation changed,
    // joined or left, the zoom changed).
    void invalidate();
    // These joined at the end of the list: painted over the picture as it
    // is, rather than the whole layer afresh.
    void addOnTop(const std::vector<Annotation>& annotations);
    void setZoom(qreal zoom);
    // These annotations are shown by the picture of group, moved by offset;
    // group staying puts them back.
    void lift(const QHash<AnnotationId, int>& groups);
    void moveGroup(int group, QPointF offset);
    // Every annotation back where its record is.
    void land();
    bool isLifted(AnnotationId id) const { return groups_.contains(id); }
    // Whether the layer paints it (lanes and zones), rather than the item.
    static bool paints(const Annotation& annotation);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Picture {
        QImage image;
        QPointF offset;
        bool stale = true;
    };
    void render(int group, Picture& picture);
    void paintDirectly(QPainter* painter) const;

    const LayoutModel& model_;
    QSize plan_;
    qreal zoom_ = 1.0;
    QHash<AnnotationId, int> groups_;
    QHash<int, Picture> pictures_;
};
