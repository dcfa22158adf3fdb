#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>

class QPainter;

// Texts of one font drawn into cells, placed by hand: drawing into a
// rectangle with alignment flags runs the whole text layout engine for
// every cell, and a full table has thousands. A table repeats most of its
// texts, so each is measured once.
class PageCellText {
public:
    PageCellText(QPainter& painter, const QFont& font);

    // text in cell, placed across as across asks, centred down on the
    // font's ascent and descent; lines of a text centred down together.
    void draw(const QRectF& cell, Qt::Alignment across, const QString& text);

private:
    double widthOf(const QString& text);

    QPainter& painter_;
    const QFontMetricsF metrics_;
    QHash<QString, double> widths_;
};
