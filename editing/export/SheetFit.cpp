#include "editing/export/SheetFit.h"

QRect SheetFit::into(QSize sheet, const QRect& area) {
    if (sheet.isEmpty() || area.isEmpty()) {
        return {};
    }
    const QSize fitted = sheet.scaled(area.size(), Qt::KeepAspectRatio);
    const QPoint offset((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2);
    return {area.topLeft() + offset, fitted};
}
