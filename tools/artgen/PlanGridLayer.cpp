/*
 * Compares the bare plan with its gridded versions pixel by pixel and keeps the chosen version's
 * pixels wherever any of them differs from the plan.
 */
#include "tools/artgen/PlanGridLayer.h"

#include "base/AppError.h"

QImage PlanGridLayer::cut(const QImage& plan, const std::vector<QImage>& gridded,
                          std::size_t which) {
    // One common format lets the pixels be compared as whole QRgb values.
    const QImage base = plan.convertToFormat(QImage::Format_ARGB32);
    std::vector<QImage> all;
    for (const QImage& each : gridded) {
        if (each.size() != base.size())
            throw AppError(QStringLiteral("A gridded plan of another size"));
        all.push_back(each.convertToFormat(QImage::Format_ARGB32));
    }
    QImage layer(base.size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    for (int y = 0; y < base.height(); ++y) {
        const auto* under = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        const auto* own = reinterpret_cast<const QRgb*>(all.at(which).constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < base.width(); ++x) {
            bool changed = false;
            // All grids are tested, not just the chosen one: where only another unit's line runs,
            // the plan's own pixel is written, so that laying this layer on top wipes that line
            // out.
            for (const QImage& each : all)
                changed =
                    changed || reinterpret_cast<const QRgb*>(each.constScanLine(y))[x] != under[x];
            if (changed) {
                if (qAlpha(own[x]) != 255)
                    throw AppError(QStringLiteral("A gridded plan that is not opaque"));
                out[x] = own[x];
            }
        }
    }
    return layer;
}
