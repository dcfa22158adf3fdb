/*
 * Measures and paints a table whose cell texts are fetched through a callback, so the table itself
 * holds no data. The widths computed by the first method are meant to be passed to the second,
 * which takes the same padding off again. Painting goes from back to front: fills, then texts,
 * then the frame and header rule.
 */
#include "editing/export/PageTableColumn.h"

#include "editing/export/PageCellText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kRule(0x60, 0x60, 0x60);
const QColor kHeaderFill(0xE4, 0xE4, 0xE4);
const QColor kStripeFill(0xF3, 0xF3, 0xF3);

constexpr double frameLine = 2;

// A frame of pen width drawn wholly inside rect: the page's edges are the
// edges of what is safe to print.
QRectF inside(const QRectF& rect, double width) {
    return rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

} // namespace

// Each width is that of the widest header line or cell text in the column, over all rowCount rows
// and not just those of one page, so parts of a table painted separately with these widths line
// up.
std::vector<double> PageTableColumn::widths(const Style& style, const QStringList& headers,
                                            std::size_t rowCount, const CellTexts& texts) {
    const QFontMetricsF cells(style.rowFont);
    const QFontMetricsF header(style.headerFont);
    std::vector<double> result;
    for (qsizetype column = 0; column < headers.size(); ++column) {
        double width = 0;
        for (const QString& line : headers.at(column).split(QLatin1Char('\n'))) {
            width = std::max(width, header.horizontalAdvance(line));
        }
        // A full table repeats most of its texts: each is measured once.
        QSet<QString> measured;
        for (std::size_t row = 0; row < rowCount; ++row) {
            const QString text = texts(row, std::size_t(column));
            if (!measured.contains(text)) {
                measured.insert(text);
                width = std::max(width, cells.horizontalAdvance(text));
            }
        }
        // Rounding up keeps the widest text within its cell: 101.3 with a padding of 8 gives 102 +
        // 16 = 118, and paint hands the text 102 of it.
        result.push_back(std::ceil(width) + 2 * style.cellPadding);
    }
    return result;
}

// The widths are used as given and not fitted to area, and alignments needs an entry for each of
// them. The frame follows area, whatever the number of rows.
void PageTableColumn::paint(QPainter& painter, const Style& style, const QRectF& area,
                            const std::vector<double>& widths,
                            const std::vector<Qt::Alignment>& alignments,
                            const QStringList& headers, std::size_t firstRow, std::size_t endRow,
                            const CellTexts& texts) {
    const double pad = style.cellPadding;
    const auto cells = [&](PageCellText& text, double top, double height, const auto& textOf) {
        double x = area.left();
        for (std::size_t c = 0; c < widths.size(); ++c) {
            text.draw(QRectF(x + pad, top, widths[c] - 2 * pad, height), alignments.at(c),
                      textOf(c));
            x += widths[c];
        }
    };
    // Rows are placed relative to firstRow, so a part that starts at row 20 puts that row directly
    // under the header.
    const auto rowTop = [&](std::size_t row) {
        return area.top() + style.headerRowHeight + double(row - firstRow) * style.rowHeight;
    };

    painter.setPen(Qt::NoPen);
    painter.setBrush(kHeaderFill);
    painter.drawRect(QRectF(area.left(), area.top(), area.width(), style.headerRowHeight));
    painter.setBrush(kStripeFill);
    for (std::size_t row = firstRow; row < endRow; ++row) {
        // Stripes also count from firstRow: the first row of each part stays plain, and with
        // firstRow 20 the shaded rows are 21, 23 and so on.
        if ((row - firstRow) % 2 == 1) {
            painter.drawRect(QRectF(area.left(), rowTop(row), area.width(), style.rowHeight));
        }
    }
    painter.setBrush(Qt::NoBrush);

    painter.setPen(kInk);
    {
        PageCellText headerText(painter, style.headerFont);
        cells(headerText, area.top(), style.headerRowHeight,
              [&](std::size_t c) { return headers.at(qsizetype(c)); });
    }
    // Created only after the header is drawn, since its constructor replaces the painter's font
    // with the row font.
    PageCellText rowText(painter, style.rowFont);
    for (std::size_t row = firstRow; row < endRow; ++row) {
        cells(rowText, rowTop(row), style.rowHeight, [&](std::size_t c) { return texts(row, c); });
    }

    // Drawn last because the header and stripe fills reach the edges of area and would cover half
    // of these lines or more.
    painter.setPen(QPen(kRule, frameLine, Qt::SolidLine, Qt::FlatCap));
    painter.drawRect(inside(area, frameLine));
    painter.drawLine(QPointF(area.left(), area.top() + style.headerRowHeight),
                     QPointF(area.right(), area.top() + style.headerRowHeight));
}
