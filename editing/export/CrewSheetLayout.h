#pragma once

#include "editing/export/CrewNumberPlacer.h"
#include "editing/export/CrewSheetContent.h"
#include "editing/export/ExportLayout.h"
#include "editing/export/PageTableColumn.h"

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

// Rows [firstRow, endRow) of the set-up table, drawn as one column of it in
// area (header row first).
struct CrewTableColumn {
    std::size_t firstRow = 0;
    std::size_t endRow = 0;
    QRectF area;
};

// One set-up page: the first holds the plan, the note and the packing list
// beside the table; the others hold only more of the table, side by side.
struct CrewPageLayout {
    bool withPlan = false;
    std::vector<CrewTableColumn> columns;
};

// Where everything of the set-up pages goes, in SheetPage dots: the plan
// with each bunker's number, the table split over as many pages as it
// takes, the packing list. Depends on the texts and the bunkers' places,
// never on the paper, so that the page count is known before printing.
class CrewSheetLayout {
public:
    static constexpr std::size_t tableColumnCount = 6;
    static constexpr double headerHeight = 150;
    static constexpr double bodyTop = 175;
    static constexpr double rowHeight = 40;
    static constexpr double headerRowHeight = 84;
    static constexpr double cellPadding = 12;
    static constexpr double sectionGap = 24;
    static constexpr double inventoryTitleHeight = 46;
    static constexpr double inventoryLineHeight = 38;

    // planPictureSize: the full-size field plan the sheet is drawn on.
    CrewSheetLayout(const CrewSheetContent& content, const ExportLayout& layout,
                    QSize planPictureSize);

    int pageCount() const { return int(pages_.size()); }
    const std::vector<CrewPageLayout>& pages() const { return pages_; }

    // The plan on the first page, and the full-size plan's pixels per dot.
    QRectF planRect() const { return planRect_; }
    double planScale() const { return planScale_; }
    QRectF noteRect() const { return noteRect_; }
    QRectF inventoryRect() const { return inventoryRect_; }
    int inventoryColumns() const { return inventoryColumns_; }
    // Per row of the content, in its order: the number's label on the plan
    // and the bunker's box on the page.
    const std::vector<CrewNumberPlacer::Placement>& labels() const { return labels_; }
    const std::vector<QRectF>& bunkerBoxes() const { return bunkerBoxes_; }
    // The widths of the table's columns: number, kind, code, the two
    // distances and the turn.
    const std::array<double, tableColumnCount>& columnWidths() const { return columnWidths_; }
    double tableWidth() const;

    // Under the plan: what the numbers measure, how halves, sidelines and
    // turns are named, and with symmetry on how twins are marked.
    static QString noteText(const QString& unitSymbol, bool twinsMarked);
    // The number cell of a row: "7", or "7 ↔ 29" for a bunker whose mirror
    // image is row 29.
    static QString numberText(const CrewRow& row);
    // The kind cell of a row: "Кирпич", or "Кирпич «Дом»" for a bunker
    // with a name of its own, which the crew hears the players use.
    static QString kindText(const CrewRow& row);
    // The text of a row's cell in the table's column.
    static QString cellText(const CrewRow& row, std::size_t column);
    static PageTableColumn::Style tableStyle();
    static std::array<QString, tableColumnCount> headerTexts(const QString& unitSymbol);
    static QString inventoryTitle(int total);
    static QString inventoryLineText(const CrewInventoryLine& line);

    static QFont titleFont();
    static QFont dateFont();
    static QFont pageKindFont();
    static QFont tableFont();
    static QFont headerFont();
    static QFont labelFont();
    static QFont noteFont();
    static QFont inventoryTitleFont();

private:
    void measureTable(const CrewSheetContent& content);
    void placeFirstPage(const CrewSheetContent& content, QSize planPictureSize);
    void placeNumbers(const CrewSheetContent& content, const ExportLayout& layout);
    void paginate(std::size_t rowCount);
    static std::size_t rowsPerColumn();

    std::array<double, tableColumnCount> columnWidths_{};
    QRectF planRect_;
    double planScale_ = 1;
    QRectF noteRect_;
    QRectF inventoryRect_;
    int inventoryColumns_ = 1;
    std::vector<CrewNumberPlacer::Placement> labels_;
    std::vector<QRectF> bunkerBoxes_;
    std::vector<CrewPageLayout> pages_;
};
