#pragma once

#include <QRect>
#include <QSize>

// Where the sheet goes on a page: as large as fits the page's area with its
// proportions kept, centred.
class SheetFit {
public:
    static QRect into(QSize sheet, const QRect& area);
};
