#include "field/TDragAutoScroll.h"

#include "field/TFieldFigure.h"
#include "field/TFieldView.h"

#include <QCursor>

#include <algorithm>

TDragAutoScroll::TDragAutoScroll(TFieldView* area, QObject* parent) : QObject(parent), area_(area) {
    timer_.setInterval(tickMs);
    connect(&timer_, &QTimer::timeout, this, &TDragAutoScroll::tick);
}

void TDragAutoScroll::follow(TFieldFigure* figure) {
    figure_ = figure;
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void TDragAutoScroll::stop() {
    timer_.stop();
    figure_.clear();
}

int TDragAutoScroll::stepFor(int pos, int extent) {
    const auto step = [](int depth) {
        // depth: how far into the edge zone, or past the edge, the pointer is.
        return std::max(1, std::min(maxStep, depth * maxStep / edgeZone));
    };
    if (pos < edgeZone) {
        return -step(edgeZone - pos);
    }
    if (pos >= extent - edgeZone) {
        return step(pos - (extent - edgeZone) + 1);
    }
    return 0;
}

void TDragAutoScroll::tick() {
    if (!figure_ || !figure_->isDragging()) {
        stop();
        return;
    }
    const QPoint global = QCursor::pos();
    const QPoint local = area_->viewport()->mapFromGlobal(global);
    const QSize size = area_->viewport()->size();
    const int dx = stepFor(local.x(), size.width());
    const int dy = stepFor(local.y(), size.height());
    if (dx == 0 && dy == 0) {
        return;
    }
    // Screen pixels: the pace the user sees is the same at every zoom.
    if (area_->scrollByPixels(QPoint(dx, dy))) {
        // The field moved under the pointer: the same pointer position puts
        // the figure back under it, further along the field.
        figure_->imageMouseMove(global);
    }
}
