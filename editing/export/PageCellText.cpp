/*
 * Draws texts at a baseline point worked out here, keeping each measured advance width in a hash
 * for the object's lifetime. The constructor sets the font on the painter and draw relies on it,
 * so a font set elsewhere between draws would no longer match the metrics.
 */
#include "editing/export/PageCellText.h"

#include <QPainter>
#include <QStringList>

PageCellText::PageCellText(QPainter& painter, const QFont& font)
    : painter_(painter), metrics_(font) {
    painter.setFont(font);
}

void PageCellText::draw(const QRectF& cell, Qt::Alignment across, const QString& text) {
    if (text.contains(QLatin1Char('\n'))) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        const double step = metrics_.lineSpacing();
        // Three lines with a step of 40 around a centre of 200 start at 200 - 60 = 140 and end at
        // 260.
        double top = cell.center().y() - step * double(lines.size()) / 2;
        for (const QString& line : lines) {
            draw(QRectF(cell.left(), top, cell.width(), step), across, line);
            top += step;
        }
        return;
    }
    double x = cell.left();
    if (across & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double width = widthOf(text);
        x = across & Qt::AlignRight ? cell.right() - width : cell.center().x() - width / 2;
    }
    // With ascent 30 and descent 10 the baseline lies 10 below the centre, so the text spans 20
    // either way.
    const double baseline = cell.center().y() + (metrics_.ascent() - metrics_.descent()) / 2;
    painter_.drawText(QPointF(x, baseline), text);
}

double PageCellText::widthOf(const QString& text) {
    auto known = widths_.constFind(text);
    if (known == widths_.constEnd()) {
        known = widths_.insert(text, metrics_.horizontalAdvance(text));
    }
    return *known;
}
