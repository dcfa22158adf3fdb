/*
 * Cuts the breakout table into titled and untitled runs of rows and draws each run as one block.
 * blocksOf works out how many rows a page body takes and builds the blocks in row order, and each
 * block keeps its own BreakoutTablePages. Cutting, measuring and painting all take the title's
 * height from titleHeight, so a change there reaches all three at once.
 */
#include "editing/export/BreakoutTableBlock.h"

#include "editing/export/CrewSheetLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
// As the table's own columns stand apart where they go side by side.
constexpr double columnGap = 40;

QFont titleFont() {
    return CrewSheetLayout::inventoryTitleFont();
}

// How many columns of the table sit side by side in width.
std::size_t columnsAcross(double width, double columnWidth) {
    // Never below one, however narrow the page: heightAt divides by this count and blocksOf needs
    // it to move forward.
    return std::size_t(std::max(1.0, std::floor((width + columnGap) / (columnWidth + columnGap))));
}

BreakoutTableContent rowsOf(const BreakoutTableContent& table, std::size_t first, std::size_t end) {
    // Filled by position, so the order has to follow BreakoutTableContent's declaration;
    // unitSymbol and speedText are both QString and would swap without a compile error.
    return {table.unitSymbol,
            table.sideNames,
            table.speedText,
            {table.rows.begin() + std::ptrdiff_t(first), table.rows.begin() + std::ptrdiff_t(end)}};
}

} // namespace

BreakoutTableBlock::BreakoutTableBlock(BreakoutTableContent rows, QString title)
    : table_(std::move(rows)), title_(std::move(title)) {}

double BreakoutTableBlock::titleHeight() {
    return QFontMetricsF(titleFont()).lineSpacing() + 12;
}

QString BreakoutTableBlock::titleOf(const BreakoutTableContent& table) {
    return QStringLiteral("Выход со старта: расстояние по прямой до ближайшей точки фигуры, "
                          "время бега (%1) и порядок")
        .arg(table.speedText);
}

double BreakoutTableBlock::heightAt(double width) const {
    const PageTableColumn::Style look = BreakoutTablePages::style();
    const std::size_t rows = table_.content().rows.size();
    const std::size_t across = columnsAcross(width, table_.columnWidth());
    // Rounds up, as the fullest column sets the height: 10 rows in 3 columns give (10 + 2) / 3 =
    // 4. No rows give 0, leaving the header row.
    const std::size_t perColumn = (rows + across - 1) / across;
    const double title = title_.isEmpty() ? 0.0 : titleHeight();
    return title + look.headerRowHeight + double(perColumn) * look.rowHeight;
}

void BreakoutTableBlock::paint(QPainter& painter, const QRectF& area) const {
    QRectF tableArea = area;
    if (!title_.isEmpty()) {
        painter.setPen(kInk);
        painter.setFont(titleFont());
        painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title_);
        tableArea.setTop(area.top() + titleHeight());
    }
    // layOut changes the pages, and paint is const, so a copy is laid out. Only its page 0 is
    // drawn, so area has to hold all the rows.
    BreakoutTablePages laid = table_;
    laid.layOut(tableArea, tableArea);
    laid.paint(painter, 0);
}

std::vector<std::shared_ptr<const BreakoutTableBlock>>
BreakoutTableBlock::blocksOf(const BreakoutTableContent& table, double width, double bodyHeight) {
    const PageTableColumn::Style look = BreakoutTablePages::style();
    const BreakoutTablePages whole(table);
    const std::size_t across = columnsAcross(width, whole.columnWidth());
    std::vector<std::shared_ptr<const BreakoutTableBlock>> blocks;
    std::size_t next = 0;
    // Runs at least once, so a table without rows still gives one block with title and headers.
    do {
        QString title = next == 0 ? titleOf(table) : QString();
        const double free =
            bodyHeight - look.headerRowHeight - (title.isEmpty() ? 0.0 : titleHeight());
        // With a body of 1000, a header of 40, a title of 60 and rows of 30, the first block takes
        // 900 / 30 = 30 rows a column and later ones 960 / 30 = 32. The minimum of one keeps the
        // loop moving on a body that is too short.
        const auto perColumn = std::size_t(std::max(1.0, std::floor(free / look.rowHeight)));
        const std::size_t end = std::min(table.rows.size(), next + perColumn * across);
        blocks.push_back(
            std::make_shared<const BreakoutTableBlock>(rowsOf(table, next, end), std::move(title)));
        next = end;
    } while (next < table.rows.size());
    return blocks;
}
