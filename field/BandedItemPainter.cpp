#include "field/BandedItemPainter.h"

#include "field/pictures/ParallelFor.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace {

// Rows per band at least: thinner bands would paint each figure in pieces
// whose set-up costs more than their rows.
constexpr int leastBandHeight = 24;

} // namespace

bool BandedItemPainter::paint(QPainter& painter, QRect area, const QColor& background,
                              QImage::Format format, const std::vector<Item>& items,
                              QWidget* widget) {
    // More bands than threads, so that threads finishing bands of few
    // figures take on more.
    const int count = std::clamp(area.height() / leastBandHeight, 1,
                                 4 * std::max(1, QThread::idealThreadCount()));
    bands_.resize(std::size_t(count));
    bandRects_.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        const QRect rect(area.left(), top, area.width(), bottom - top);
        QImage& band = bands_[std::size_t(i)];
        if (band.size() != rect.size() || band.format() != format) {
            band = QImage(rect.size(), format);
        }
        if (band.isNull()) {
            bands_.clear();
            return false; // no memory for the bands: the caller paints as usual
        }
        bandRects_[std::size_t(i)] = rect;
    }
    hints_ = painter.renderHints();
    parallelFor(count, 0, [&](int index, bool) { paintBand(index, background, items, widget); });
    const QTransform onScreen = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    for (int i = 0; i < count; ++i) {
        painter.drawImage(bandRects_[std::size_t(i)].topLeft(), bands_[std::size_t(i)]);
    }
    painter.setWorldTransform(onScreen);
    return true;
}

void BandedItemPainter::paintBand(int index, const QColor& background,
                                  const std::vector<Item>& items, QWidget* widget) {
    QImage& band = bands_[std::size_t(index)];
    const QRect rect = bandRects_[std::size_t(index)];
    band.fill(background);
    QPainter painter(&band);
    painter.setRenderHints(hints_);
    const QTransform toBand = QTransform::fromTranslate(-rect.left(), -rect.top());
    for (const Item& item : items) {
        if (item.reach.intersects(rect)) {
            painter.setWorldTransform(item.onScreen * toBand);
            item.item->paint(&painter, item.option, widget);
        }
    }
}
