#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

class QPainter;

// One column of a printed table as the set-up and breakout pages draw it:
// a shaded header row, then rows striped every other one, framed. Cells are
// padded on both sides; a header may take two lines.
class PageTableColumn {
public:
    struct Style {
        QFont headerFont;
        QFont rowFont;
        double headerRowHeight = 0;
        double rowHeight = 0;
        double cellPadding = 0;
    };
    // The text of a cell: row, then column.
    using CellTexts = std::function<QString(std::size_t row, std::size_t column)>;

    // Widths of columns that hold the headers and every cell's text.
    static std::vector<double> widths(const Style& style, const QStringList& headers,
                                      std::size_t rowCount, const CellTexts& texts);

    // Rows [firstRow, endRow) drawn in area, header first.
    static void paint(QPainter& painter, const Style& style, const QRectF& area,
                      const std::vector<double>& widths,
                      const std::vector<Qt::Alignment>& alignments, const QStringList& headers,
                      std::size_t firstRow, std::size_t endRow, const CellTexts& texts);
};
