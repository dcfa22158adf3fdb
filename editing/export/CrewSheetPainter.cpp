/*
 * Draws the set-up pages at the places a CrewSheetLayout has worked out. paint picks a page by its
 * index: a page gets its header and its table columns, and the one with the plan also gets the
 * picture, the numbers, the note and the packing list. The picture comes from planPicture, which
 * cuts it out of the composed sheet beforehand. Content, layout and picture are held as members,
 * so painting changes nothing but the painter.
 */
#include "editing/export/CrewSheetPainter.h"

#include "editing/export/ExportPlan.h"
#include "editing/export/PageCellText.h"
#include "editing/export/PageHeader.h"
#include "editing/export/PageTableColumn.h"
#include "editing/export/SheetPage.h"
#include "field/pictures/PictureConversion.h"
#include "field/pictures/RowParallel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kRule(0x60, 0x60, 0x60);
const QColor kNoteInk(0x40, 0x40, 0x40);

// Pen widths in page dots, like the layout's measures.
constexpr double thinLine = 2;
constexpr double leaderLine = 2.5;

// Alignment of each table column: the number centred, names left, figures right.
constexpr Qt::Alignment kColumnAlignment[CrewSheetLayout::tableColumnCount] = {
    Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};

// A frame of pen width drawn wholly inside rect: the page's edges are the
// edges of what is safe to print.
QRectF inside(const QRectF& rect, double width) {
    // A pen is centred on the line it follows, so half its width would fall outside; a width of 2
    // moves each edge in by 1.
    return rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
}

// Clamps each coordinate on its own: for a box from (10, 20) to (50, 40), the point (70, 30) gives
// (50, 30). A point inside the box comes back unchanged. The box must not be inverted, as
// std::clamp needs its bounds in order.
QPointF nearestPoint(const QRectF& box, QPointF point) {
    return {std::clamp(point.x(), box.left(), box.right()),
            std::clamp(point.y(), box.top(), box.bottom())};
}

} // namespace

// The layout must have been built from this same content: labels, boxes and table rows are matched
// to content_.rows by index alone.
CrewSheetPainter::CrewSheetPainter(CrewSheetContent content, const CrewSheetLayout& layout,
                                   QImage planPicture)
    : content_(std::move(content)), layout_(layout), planPicture_(std::move(planPicture)) {}

QImage CrewSheetPainter::planPicture(const QImage& sheet, QSize planPictureSize) {
    // Cut to the sheet's own area, so that the pointers below never leave its pixels.
    const QRect onSheet =
        QRect(ExportPlan::planOrigin(planPictureSize), planPictureSize).intersected(sheet.rect());
    // The averaging below reads three bytes a pixel, so any other format is converted first.
    const QImage rgb = sheet.format() == QImage::Format_RGB888
                           ? sheet
                           : PictureConversion::converted(sheet, QImage::Format_RGB888);
    // Half the sheet's density is still more than 200 dots an inch on the
    // page; each pixel the average of a 2 x 2 block, which costs a fraction
    // of a general smooth scaling. In 32 bits, which the PDF writer takes as
    // they are; it would convert any other format and scan it for alpha.
    QImage half(onSheet.width() / 2, onSheet.height() / 2, QImage::Format_RGB32);
    // Null when the cut is under 2 pixels wide or high, or when memory runs out; paintPlan then
    // draws just the frame. An odd last row or column is dropped: 1001 pixels give 500.
    if (half.isNull()) {
        return {};
    }
    // Taken once: the bands below must not each ask the images for their rows.
    const uchar* const source =
        rgb.constBits() + qsizetype(onSheet.y()) * rgb.bytesPerLine() + qsizetype(onSheet.x()) * 3;
    const qsizetype sourceStride = rgb.bytesPerLine();
    uchar* const target = half.bits();
    const qsizetype targetStride = half.bytesPerLine();
    // Each band writes only its own target rows and merely reads the source, so the bands need no
    // locking.
    runRowsInParallel(half.height(), half.width(), 0, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            // Target row y covers source rows 2y and 2y + 1, so row 5 reads rows 10 and 11.
            const uchar* upper = source + 2 * qsizetype(y) * sourceStride;
            const uchar* lower = upper + sourceStride;
            auto* out = reinterpret_cast<QRgb*>(target + qsizetype(y) * targetStride);
            for (int x = 0; x < half.width(); ++x) {
                const auto average = [&](int channel) {
                    // Two source pixels take 6 bytes. For x = 3 and channel 1 this is byte 19, and
                    // the right neighbour's is 22.
                    const int at = 6 * x + channel;
                    // Adding 2 before dividing rounds to the nearest: 10, 10, 11 and 11 sum to 42,
                    // and 44 / 4 gives 11.
                    return (upper[at] + upper[at + 3] + lower[at] + lower[at + 3] + 2) / 4;
                };
                // qRgb sets the top byte to 255, which Format_RGB32 expects.
                out[x] = qRgb(average(0), average(1), average(2));
            }
        }
    });
    return half;
}

void CrewSheetPainter::paint(QPainter& painter, int index) const {
    // at() throws on an index outside the pages, and does so before save(), so the painter is not
    // left with an unmatched save.
    const CrewPageLayout& page = layout_.pages().at(std::size_t(index));
    // The parts below set pens, brushes and fonts freely; restore() at the end gives the caller
    // its own state back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintHeader(painter, !page.withPlan);
    // The plan goes before the numbers, since its picture would cover them.
    if (page.withPlan) {
        paintPlan(painter);
        paintNumbers(painter);
        paintNote(painter);
        paintInventory(painter);
    }
    for (const CrewTableColumn& column : page.columns) {
        paintColumn(painter, column);
    }
    painter.restore();
}

void CrewSheetPainter::paintHeader(QPainter& painter, bool continued) const {
    PageHeader::paint(painter,
                      continued ? QStringLiteral("Расстановка (продолжение)")
                                : QStringLiteral("Расстановка"),
                      content_.eventName, content_.eventLocation);
}

void CrewSheetPainter::paintPlan(QPainter& painter) const {
    const QRectF plan = layout_.planRect();
    if (!planPicture_.isNull()) {
        painter.drawImage(plan, planPicture_);
    }
    // Drawn after the picture so that the frame stays visible on its edge; without NoBrush a brush
    // left set would fill over the plan.
    painter.setPen(QPen(kRule, thinLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inside(plan, thinLine));
}

void CrewSheetPainter::paintNumbers(QPainter& painter) const {
    const QFont font = CrewSheetLayout::labelFont();
    painter.setFont(font);
    const std::vector<CrewNumberPlacer::Placement>& labels = layout_.labels();
    const std::vector<QRectF>& boxes = layout_.bunkerBoxes();
    // Leaders first, so that no line crosses a number.
    painter.setPen(QPen(kInk, leaderLine));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].leader) {
            // The line starts at the label's centre, and the white box drawn over it in the second
            // loop hides the part under the number.
            const QPointF from = labels[i].label.center();
            painter.drawLine(from, nearestPoint(boxes[i], from));
        }
    }
    PageCellText numbers(painter, font);
    painter.setPen(QPen(kInk, thinLine));
    painter.setBrush(Qt::white);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const QRectF label = labels[i].label;
        painter.drawRect(inside(label, thinLine));
        // Only the bunker's own number goes on the plan; its twin is named in the table.
        numbers.draw(label, Qt::AlignHCenter, QString::number(content_.rows[i].number));
    }
    painter.setBrush(Qt::NoBrush);
}

void CrewSheetPainter::paintNote(QPainter& painter) const {
    painter.setPen(kNoteInk);
    painter.setFont(CrewSheetLayout::noteFont());
    // Font, text and word wrapping must stay those placeFirstPage measured with, or the note no
    // longer fits its rectangle.
    painter.drawText(layout_.noteRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     CrewSheetLayout::noteText(content_.unitSymbol, content_.twinsMarked));
}

void CrewSheetPainter::paintInventory(QPainter& painter) const {
    const QRectF area = layout_.inventoryRect();
    painter.setPen(kInk);
    painter.setFont(CrewSheetLayout::inventoryTitleFont());
    painter.drawText(
        QRectF(area.left(), area.top(), area.width(), CrewSheetLayout::inventoryTitleHeight),
        Qt::AlignLeft | Qt::AlignTop, CrewSheetLayout::inventoryTitle(content_.total));
    PageCellText lines(painter, CrewSheetLayout::tableFont());
    const int columns = layout_.inventoryColumns();
    // Has to round up just as placeFirstPage does, or the lines would not match the height
    // reserved for them.
    const auto perColumn =
        (qsizetype(content_.inventory.size()) + columns - 1) / std::max(1, columns);
    const double columnWidth = area.width() / columns;
    for (qsizetype i = 0; i < qsizetype(content_.inventory.size()); ++i) {
        const double x = area.left() + double(i / perColumn) * columnWidth;
        const double y = area.top() + CrewSheetLayout::inventoryTitleHeight +
                         double(i % perColumn) * CrewSheetLayout::inventoryLineHeight;
        lines.draw(QRectF(x, y, columnWidth, CrewSheetLayout::inventoryLineHeight), Qt::AlignLeft,
                   CrewSheetLayout::inventoryLineText(content_.inventory[std::size_t(i)]));
    }
}

void CrewSheetPainter::paintColumn(QPainter& painter, const CrewTableColumn& column) const {
    const auto& widths = layout_.columnWidths();
    const auto headers = CrewSheetLayout::headerTexts(content_.unitSymbol);
    PageTableColumn::paint(
        painter, CrewSheetLayout::tableStyle(), column.area,
        std::vector<double>(widths.begin(), widths.end()),
        std::vector<Qt::Alignment>(std::begin(kColumnAlignment), std::end(kColumnAlignment)),
        QStringList(headers.begin(), headers.end()), column.firstRow, column.endRow,
        [this](std::size_t row, std::size_t c) {
            // The row is an index into the whole content, not counted from the top of this column,
            // so a continued table goes on with the right bunkers.
            return CrewSheetLayout::cellText(content_.rows[row], c);
        });
}
