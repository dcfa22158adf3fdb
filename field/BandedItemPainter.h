#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <vector>

class QGraphicsItem;
class QStyleOptionGraphicsItem;
class QWidget;

// Paints field items over a plain background in horizontal bands, each on
// a thread of its own, and copies the bands onto the screen: a full field
// of hundreds of figures repaints at every step of a group drag or turn.
// Every item is painted in its band by the same operations the screen's
// painter would apply, pixel for pixel; a band only cuts them at its edges,
// and across whole rows, so that no result depends on where a band begins.
class BandedItemPainter {
public:
    struct Item {
        QGraphicsItem* item;
        const QStyleOptionGraphicsItem* option;
        QTransform onScreen; // item to screen
        QRect reach;         // the screen pixels its painting may reach
    };

    // Below this many pixels a repaint stays on the calling thread.
    static constexpr qint64 smallestArea = 160 * 1024;

    // Paints items, in stacking order, into area (screen pixels) of
    // painter, which must paint into an image of format, at no zoom of its
    // own. The background is what the screen shows beneath every item.
    // False, having painted nothing, when there is no memory for the bands.
    bool paint(QPainter& painter, QRect area, const QColor& background, QImage::Format format,
               const std::vector<Item>& items, QWidget* widget);

private:
    void paintBand(int index, const QColor& background, const std::vector<Item>& items,
                   QWidget* widget);

    // Kept from one repaint to the next: allocating megabytes of fresh
    // pages at every step of a drag costs more than painting a band.
    std::vector<QImage> bands_;
    std::vector<QRect> bandRects_;
    QPainter::RenderHints hints_;
};
