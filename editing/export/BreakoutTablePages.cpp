/*
 * Measures the breakout table's columns, shares its rows out over pages and paints one page at a
 * time. The constructor fixes the content and the widths, layOut replaces the pages with row
 * ranges and their rectangles, and paint just reads them, so layOut has to come before any
 * painting that should show rows. Measuring and painting take their texts from the same
 * headerTexts and cellText, so the widths belong to what is printed.
 */
#include "editing/export/BreakoutTablePages.h"

#include "editing/export/CrewSheetLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

constexpr double columnGap = 60;
// Both counts have to agree with headerTexts, which lists three headers and then three for each
// start, and with the cases in cellText.
constexpr std::size_t fixedColumns = 3;
constexpr std::size_t columnsPerSide = 3;

} // namespace

PageTableColumn::Style BreakoutTablePages::style() {
    return CrewSheetLayout::tableStyle();
}

BreakoutTablePages::BreakoutTablePages(BreakoutTableContent content)
    : content_(std::move(content)), pages_(1) {
    // Runs once content_ is set, since headerTexts and the callback read the member; the parameter
    // has been moved from by now.
    widths_ = PageTableColumn::widths(style(), headerTexts(), content_.rows.size(),
                                      [this](std::size_t row, std::size_t column) {
                                          return cellText(content_.rows[row], column);
                                      });
}

QStringList BreakoutTablePages::headerTexts() const {
    QStringList headers{QStringLiteral("№"), QStringLiteral("Фигура"), QStringLiteral("Код")};
    for (const QString& side : content_.sideNames) {
        headers << QStringLiteral("До фигуры\n%1, %2").arg(side, content_.unitSymbol)
                << QStringLiteral("Бег\n%1, с").arg(side)
                << QStringLiteral("Порядок\n%1").arg(side);
    }
    return headers;
}

QString BreakoutTablePages::cellText(const BreakoutTableRow& row, std::size_t column) const {
    switch (column) {
    case 0:
        return QString::number(row.number);
    case 1:
        return row.kindName;
    case 2:
        return row.code;
    default:
        break;
    }
    // Column 7 gives (7 - 3) / 3 = 1, the second start, and remainder 1, its running time. A row
    // with fewer starts than the headers gets empty cells.
    const std::size_t side = (column - fixedColumns) / columnsPerSide;
    if (side >= row.sides.size()) {
        return {};
    }
    const BreakoutCells& cells = row.sides[side];
    switch ((column - fixedColumns) % columnsPerSide) {
    case 0:
        return cells.distance;
    case 1:
        return cells.seconds;
    default:
        return cells.order;
    }
}

double BreakoutTablePages::columnWidth() const {
    return std::accumulate(widths_.begin(), widths_.end(), 0.0);
}

std::vector<BreakoutTablePages::Column> BreakoutTablePages::fill(const QRectF& area,
                                                                 std::size_t& next) const {
    const PageTableColumn::Style look = style();
    // At least one row even where the area is too short for it; without that layOut would never
    // reach the last row.
    const auto perColumn = std::size_t(
        std::max(1.0, std::floor((area.height() - look.headerRowHeight) / look.rowHeight)));
    const double width = columnWidth();
    // n columns need n widths but n - 1 gaps, hence the gap added to the area: 1000 wide with
    // columns of 280 gives 1060 / 340, so 3 columns taking 960.
    const auto side =
        std::size_t(std::max(1.0, std::floor((area.width() + columnGap) / (width + columnGap))));
    std::vector<Column> columns;
    for (std::size_t column = 0; column < side && next < content_.rows.size(); ++column) {
        const std::size_t end = std::min(content_.rows.size(), next + perColumn);
        columns.push_back(
            {next, end,
             QRectF(area.left() + double(column) * (width + columnGap), area.top(), width,
                    look.headerRowHeight + double(end - next) * look.rowHeight)});
        // next belongs to layOut, which goes on from here with the following page.
        next = end;
    }
    return columns;
}

void BreakoutTablePages::layOut(const QRectF& firstArea, const QRectF& laterArea) {
    pages_.clear();
    std::size_t next = 0;
    // Filled outside the loop, so an empty table still has a page 0, one without columns.
    pages_.push_back(fill(firstArea, next));
    while (next < content_.rows.size()) {
        pages_.push_back(fill(laterArea, next));
    }
}

void BreakoutTablePages::paint(QPainter& painter, int page) const {
    std::vector<Qt::Alignment> alignments{Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft};
    // Pads the three leading alignments to one per column, so the figures of every start are set
    // to the right.
    alignments.resize(widths_.size(), Qt::AlignRight);
    const QStringList headers = headerTexts();
    // A page outside the laid out range makes columns throw std::out_of_range.
    for (const Column& column : columns(page)) {
        PageTableColumn::paint(
            painter, style(), column.area, widths_, alignments, headers, column.firstRow,
            column.endRow,
            [this](std::size_t row, std::size_t c) { return cellText(content_.rows[row], c); });
    }
}
