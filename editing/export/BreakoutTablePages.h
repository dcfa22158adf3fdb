#pragma once

#include "editing/export/BreakoutTableContent.h"
#include "editing/export/PageTableColumn.h"

#include <QRectF>
#include <QStringList>

#include <cstddef>
#include <vector>

class QPainter;

// The breakout table laid out on printed pages: from a rectangle of its
// first page on over as many later pages as it takes, in columns side by
// side where the rectangle is wide enough, each column with the headers.
// In SheetPage dots; the pages around it (their titles, what else they
// hold, their numbers) are the caller's.
class BreakoutTablePages {
public:
    // The rows a column holds from top to bottom.
    struct Column {
        std::size_t firstRow = 0;
        std::size_t endRow = 0;
        QRectF area;
    };

    explicit BreakoutTablePages(BreakoutTableContent content);

    const BreakoutTableContent& content() const { return content_; }
    // The width of one column of the table: what the rectangles must give
    // it at least (a narrower one still takes a column, cut at its right).
    double columnWidth() const;
    // Lays the table out in firstArea on its first page and in laterArea on
    // each page after it. Until laid out there is one page, empty.
    void layOut(const QRectF& firstArea, const QRectF& laterArea);

    int pageCount() const { return int(pages_.size()); }
    const std::vector<Column>& columns(int page) const { return pages_.at(std::size_t(page)); }
    // Draws the table's part on page (0 first).
    void paint(QPainter& painter, int page) const;

    QStringList headerTexts() const;
    // The text of a row's cell: number, kind, code, then distance, time and
    // order for each start.
    QString cellText(const BreakoutTableRow& row, std::size_t column) const;

    static PageTableColumn::Style style();

private:
    // Columns filling area with rows from next on, as many as fit.
    std::vector<Column> fill(const QRectF& area, std::size_t& next) const;

    BreakoutTableContent content_;
    std::vector<double> widths_;
    std::vector<std::vector<Column>> pages_;
};
