/*
 * Works out where everything on the crew's set-up pages goes, without drawing anything. The table
 * is measured first, because its width decides how much of the first page is left for the plan,
 * the note and the packing list; the bunkers' numbers are then placed on the plan, and the rows
 * are cut into pages last. The static text and font functions serve both this measuring and the
 * painter, so a change to one of them moves the layout and the drawing together.
 */
#include "editing/export/CrewSheetLayout.h"

#include "base/PixelFont.h"
#include "editing/export/PlanNumberLabels.h"
#include "editing/export/SheetPage.h"

#include <QFontMetricsF>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Gap between the plan and the table, and between columns of the table.
constexpr double columnGap = 60;
// The most columns the packing list may take; placeFirstPage starts here and goes down until the
// lines fit.
constexpr int mostInventoryColumns = 3;

// Lowest dot the body may use, 10 above the footer. It limits both the plan's height and the rows
// in a table column.
double bodyBottom() {
    return SheetPage::size.height() - SheetPage::footerHeight - 10;
}

// Fonts measured and drawn at their pixel size in dots, without hinting,
// so that a text is as wide on the page as it was measured.
QFont pageFont(int pixels, bool bold = false) {
    QFont font = arialFont(pixels, bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The widest text's advance in dots, 0 for an empty list.
double widest(const QFont& font, const QStringList& texts) {
    const QFontMetricsF metrics(font);
    double width = 0;
    // A full table repeats most of its texts: each is measured once.
    QSet<QString> measured;
    for (const QString& text : texts) {
        if (!measured.contains(text)) {
            measured.insert(text);
            width = std::max(width, metrics.horizontalAdvance(text));
        }
    }
    return width;
}

} // namespace

QFont CrewSheetLayout::titleFont() {
    return pageFont(58, true);
}

QFont CrewSheetLayout::dateFont() {
    return pageFont(38);
}

QFont CrewSheetLayout::pageKindFont() {
    return pageFont(50, true);
}

QFont CrewSheetLayout::tableFont() {
    return pageFont(30);
}

QFont CrewSheetLayout::headerFont() {
    return pageFont(27, true);
}

QFont CrewSheetLayout::labelFont() {
    return pageFont(26, true);
}

QFont CrewSheetLayout::noteFont() {
    return pageFont(27);
}

QFont CrewSheetLayout::inventoryTitleFont() {
    return pageFont(32, true);
}

QString CrewSheetLayout::noteText(const QString& unitSymbol, bool twinsMarked) {
    // Any unit symbol other than "фт" reads as metres here.
    const QString note =
        QStringLiteral(
            "Расстояния в %1 — от центра фигуры до центральной линии поля (лев. или прав. — "
            "половина поля, как на плане) и до ближней боковой линии (верх. или ниж. — как на "
            "плане). Поворот — по часовой стрелке; 0° — фигура так, как на её кнопке в панели "
            "фигур. Номера на плане — номера строк таблицы.")
            .arg(unitSymbol == QStringLiteral("фт") ? QStringLiteral("футах")
                                                    : QStringLiteral("метрах"));
    return twinsMarked ? note + QStringLiteral(" «1 ↔ 33» — пара: фигура и её зеркальное "
                                               "отражение относительно центральной линии.")
                       : note;
}

QString CrewSheetLayout::numberText(const CrewRow& row) {
    return row.twinNumber > 0 ? QStringLiteral("%1 ↔ %2").arg(row.number).arg(row.twinNumber)
                              : QString::number(row.number);
}

QString CrewSheetLayout::kindText(const CrewRow& row) {
    return row.name.isEmpty()
               ? row.kindName
               : row.kindName + QStringLiteral(" «") + row.name + QStringLiteral("»");
}

std::array<QString, CrewSheetLayout::tableColumnCount>
CrewSheetLayout::headerTexts(const QString& unitSymbol) {
    // The order must match the cases of cellText and the painter's column alignments. The line
    // breaks split the long distance headers in two, to keep their columns narrow.
    return {QStringLiteral("№"),
            QStringLiteral("Фигура"),
            QStringLiteral("Код"),
            QStringLiteral("До центр.\nлинии, ") + unitSymbol,
            QStringLiteral("До боковой\nлинии, ") + unitSymbol,
            QStringLiteral("Поворот")};
}

QString CrewSheetLayout::inventoryTitle(int total) {
    return QStringLiteral("Состав поля — всего %1").arg(total);
}

QString CrewSheetLayout::inventoryLineText(const CrewInventoryLine& line) {
    // The first arg fills %1; the second fills %2 and %3 in one pass, so a percent sign and digit
    // in a kind's name is not taken for a placeholder.
    return QStringLiteral("%1 × %2 (%3)").arg(line.count).arg(line.kindName, line.code);
}

// The order of the steps matters: placeFirstPage and paginate read columnWidths_ through
// tableWidth(), and placeNumbers needs planRect_ and planScale_.
CrewSheetLayout::CrewSheetLayout(const CrewSheetContent& content, const ExportLayout& layout,
                                 QSize planPictureSize) {
    measureTable(content);
    placeFirstPage(content, planPictureSize);
    placeNumbers(content, layout);
    paginate(content.rows.size());
}

double CrewSheetLayout::tableWidth() const {
    // The start value is 0.0 and not 0, since accumulate sums in the type of that value and an int
    // would cut off each fraction.
    return std::accumulate(columnWidths_.begin(), columnWidths_.end(), 0.0);
}

// Both the measuring in measureTable and the painter's paintColumn take this style, so cells are
// drawn with the fonts and padding their widths were measured for.
PageTableColumn::Style CrewSheetLayout::tableStyle() {
    return {headerFont(), tableFont(), headerRowHeight, rowHeight, cellPadding};
}

QString CrewSheetLayout::cellText(const CrewRow& row, std::size_t column) {
    switch (column) {
    case 0:
        return numberText(row);
    case 1:
        return kindText(row);
    case 2:
        return row.code;
    case 3:
        return row.fromCentreLine;
    case 4:
        // Column 5, the turn, falls to the default below, as would any index past the last column.
        return row.fromSideline;
    default:
        return row.turn;
    }
}

void CrewSheetLayout::measureTable(const CrewSheetContent& content) {
    const std::array<QString, tableColumnCount> headers = headerTexts(content.unitSymbol);
    const std::vector<double> widths = PageTableColumn::widths(
        tableStyle(), QStringList(headers.begin(), headers.end()), content.rows.size(),
        [&](std::size_t row, std::size_t column) { return cellText(content.rows[row], column); });
    // The array has room for exactly tableColumnCount widths, so this counts on one width per
    // header.
    std::copy(widths.begin(), widths.end(), columnWidths_.begin());
}

void CrewSheetLayout::placeFirstPage(const CrewSheetContent& content, QSize planPictureSize) {
    // What the table, set against the page's right edge, leaves on its left.
    const double width = SheetPage::size.width() - tableWidth() - columnGap;
    const QFontMetricsF noteMetrics(noteFont());
    // The note is wrapped to that width; the height of 1e6 only has to be too large to limit the
    // text.
    const double noteHeight = noteMetrics
                                  .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap,
                                                noteText(content.unitSymbol, content.twinsMarked))
                                  .height();

    QStringList lines;
    for (const CrewInventoryLine& line : content.inventory) {
        lines.append(inventoryLineText(line));
    }
    // The padding keeps the texts of neighbouring columns apart.
    const double widestLine = widest(tableFont(), lines) + cellPadding;
    inventoryColumns_ = mostInventoryColumns;
    // With a widest line of 500 and a width of 1200, three columns need 1500 and two need 1000, so
    // two are taken. One column stays even if its lines are too wide.
    while (inventoryColumns_ > 1 && widestLine * inventoryColumns_ > width) {
        --inventoryColumns_;
    }
    // Rounded up: 7 kinds in 3 columns give (7 + 2) / 3 = 3 lines each. An empty list gives 0 and
    // leaves only the title's height. The painter repeats this sum and must agree with it.
    const auto linesPerColumn =
        (qsizetype(content.inventory.size()) + inventoryColumns_ - 1) / inventoryColumns_;
    const double inventoryHeight =
        inventoryTitleHeight + double(linesPerColumn) * inventoryLineHeight;

    // The plan gets whatever height the note, the list and the two gaps leave over.
    const double planHeight =
        bodyBottom() - bodyTop - noteHeight - inventoryHeight - 2 * sectionGap;
    // Width or height limits the plan, whichever is reached first: a 3000 x 2000 picture in a
    // space of 1200 x 1000 becomes 1200 x 800. The floor of 1 keeps the space positive when the
    // texts take up the whole body.
    const QSizeF fitted =
        QSizeF(planPictureSize)
            .scaled(QSizeF(width, std::max(1.0, planHeight)), Qt::KeepAspectRatio);
    planRect_ = QRectF(QPointF(0, bodyTop), fitted);
    // Page dots per pixel of the full-size plan, 0.4 in that example; a picture without width gets
    // 1 instead of a division by zero.
    planScale_ = planPictureSize.width() > 0 ? fitted.width() / planPictureSize.width() : 1.0;
    // Stacked from the plan's real bottom edge, so when the width was the limit the spare height
    // ends up at the foot of the page.
    noteRect_ = QRectF(0, planRect_.bottom() + sectionGap, width, noteHeight);
    inventoryRect_ = QRectF(0, noteRect_.bottom() + sectionGap, width, inventoryHeight);
}

void CrewSheetLayout::placeNumbers(const CrewSheetContent& content, const ExportLayout& layout) {
    PlanNumberLabels placed =
        PlanNumberLabels::place(content.rows, layout, planRect_, planScale_, labelFont());
    labels_ = std::move(placed.labels);
    bunkerBoxes_ = std::move(placed.bunkerBoxes);
}

std::size_t CrewSheetLayout::rowsPerColumn() {
    // Only whole rows count. At least one is returned even if none fits, because paginate would
    // otherwise never advance.
    const double rows = (bodyBottom() - bodyTop - headerRowHeight) / rowHeight;
    return std::size_t(std::max(1.0, std::floor(rows)));
}

void CrewSheetLayout::paginate(std::size_t rowCount) {
    const std::size_t perColumn = rowsPerColumn();
    const double table = tableWidth();
    const auto height = [](std::size_t rows) { return headerRowHeight + double(rows) * rowHeight; };

    CrewPageLayout first{true, {}};
    // The first page is made even with no rows, and then carries just the table's header row.
    const std::size_t firstEnd = std::min(rowCount, perColumn);
    first.columns.push_back(
        {0, firstEnd, QRectF(SheetPage::size.width() - table, bodyTop, table, height(firstEnd))});
    pages_.push_back(first);

    // n tables need only n - 1 gaps, hence the extra gap added to the page's width: on a page 2000
    // wide, a table of 900 gives 2060 / 960, so 2 columns.
    const auto perPage = std::size_t(
        std::max(1.0, std::floor((SheetPage::size.width() + columnGap) / (table + columnGap))));
    std::size_t next = firstEnd;
    // With 100 rows, 40 to a column and 2 columns to a page, the first page takes [0, 40) and the
    // next [40, 80) and [80, 100). The last column is only as high as its own rows.
    while (next < rowCount) {
        CrewPageLayout page{false, {}};
        for (std::size_t column = 0; column < perPage && next < rowCount; ++column) {
            const std::size_t end = std::min(rowCount, next + perColumn);
            page.columns.push_back(
                {next, end,
                 QRectF(double(column) * (table + columnGap), bodyTop, table, height(end - next))});
            next = end;
        }
        pages_.push_back(page);
    }
}
