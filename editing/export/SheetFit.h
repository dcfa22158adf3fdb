#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

class QPageLayout;

// Where the sheet goes on a page: as large as fits the page's area with its
// proportions kept, centred.
class SheetFit {
public:
    static QRect into(QSize sheet, const QRect& area);
    // The same for fractional sizes and areas.
    static QRectF into(QSizeF sheet, const QRectF& area);
    // The part of a page laid out so that is safe to print on, in the
    // coordinates of a painter on it (origin at the corner of the printable
    // area): at least SheetPage::minimumMarginMm from every edge of the
    // paper, and inside what the printer can reach. Empty when nothing is.
    static QRectF safeArea(const QPageLayout& layout, int resolution);
};
