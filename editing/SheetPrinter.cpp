/*
 * Draws an image onto one printer page, scaled into the rectangle SheetFit picks. prepare has to
 * run before print, which takes the page layout as it finds it.
 */
#include "editing/SheetPrinter.h"

#include "base/AppError.h"
#include "editing/export/SheetFit.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

void SheetPrinter::prepare(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
}

void SheetPrinter::print(const QImage& sheet, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw AppError(QStringLiteral("принтер не готов"));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter's origin is the corner of the printable area.
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.drawImage(SheetFit::into(sheet.size(), QRect(QPoint(0, 0), printable.size())), sheet);
    // end closes the print job, so a failure can still surface after the drawing.
    if (!painter.end()) {
        throw AppError(QStringLiteral("не удалось напечатать"));
    }
}
