/*
 * Fits a sheet into an area by the tighter of its two sides, and finds the part of a page that may
 * be printed on.
 */
#include "editing/export/SheetFit.h"

#include "editing/export/SheetPage.h"

#include <QPageLayout>

QRect SheetFit::into(QSize sheet, const QRect& area) {
    if (sheet.isEmpty() || area.isEmpty()) {
        return {};
    }
    const QSize fitted = sheet.scaled(area.size(), Qt::KeepAspectRatio);
    // Whole pixels: of 3 spare ones, 1 goes to the left and 2 to the right.
    const QPoint offset((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2);
    return {area.topLeft() + offset, fitted};
}

QRectF SheetFit::into(QSizeF sheet, const QRectF& area) {
    if (sheet.isEmpty() || area.isEmpty()) {
        return {};
    }
    const QSizeF fitted = sheet.scaled(area.size(), Qt::KeepAspectRatio);
    const QPointF offset((area.width() - fitted.width()) / 2,
                         (area.height() - fitted.height()) / 2);
    return {area.topLeft() + offset, fitted};
}

QRectF SheetFit::safeArea(const QPageLayout& layout, int resolution) {
    const QRectF paper = layout.fullRectPixels(resolution);
    const QRectF printable = layout.paintRectPixels(resolution);
    // Millimetres to pixels: 10 mm at 300 per inch is about 118.
    const double margin = SheetPage::minimumMarginMm / 25.4 * resolution;
    const QRectF safe = paper.adjusted(margin, margin, -margin, -margin).intersected(printable);
    if (safe.isEmpty()) {
        return {};
    }
    // Paper coordinates become the painter's: with the printable area starting at 50, a safe edge
    // at 118 becomes 68.
    return safe.translated(-printable.topLeft());
}
