/*
 * Lays out and paints the players' pages: the plan with its legend first, then pages of stacked
 * blocks. The constructor measures the legend, fits the plan into the width that remains and
 * stores the resulting rectangles, scale and column widths, which the paint methods only read.
 * Blocks get their page and area as they are added, so they must be added before the pages they
 * fall on are painted. Page 0 is the plan, and page n shows the blocks of blockPages_[n - 1].
 */
#include "editing/export/PlayersSheetPainter.h"

#include "editing/export/AnnotationPainter.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportPlan.h"
#include "editing/export/PageHeader.h"
#include "editing/export/SheetPage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kRule(0x60, 0x60, 0x60);
const QColor kStripeFill(0xF3, 0xF3, 0xF3);
constexpr double thinLine = 2;
constexpr double columnGap = 60;
constexpr double cellGap = 24;
constexpr double blockGap = 40;

// Lower limit of the plan and of the blocks, kept 10 dots clear of the footer.
double bodyBottom() {
    return SheetPage::size.height() - SheetPage::footerHeight - 10;
}

double bodyHeight() {
    return bodyBottom() - CrewSheetLayout::bodyTop;
}

double widthOf(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

const QString kKindHeader = QStringLiteral("Фигура");
const QString kCodeHeader = QStringLiteral("Код");
const QString kCountHeader = QStringLiteral("Сколько");

} // namespace

QString PlayersSheetPainter::legendTitle(int total) {
    return QStringLiteral("На поле — %1").arg(total);
}

QString PlayersSheetPainter::countText(int count) {
    return QStringLiteral("× %1").arg(count);
}

// The layout needs only the picture's size, so it comes out the same when planPicture is null;
// paintPlan then leaves the picture out but still draws the names, annotations and frame.
PlayersSheetPainter::PlayersSheetPainter(PlayersSheetContent content, QSize planPictureSize,
                                         QImage planPicture)
    : content_(std::move(content)), planPicture_(std::move(planPicture)) {
    placeFirstPage(planPictureSize);
}

void PlayersSheetPainter::placeFirstPage(QSize planPictureSize) {
    const QFont table = CrewSheetLayout::tableFont();
    const QFont header = CrewSheetLayout::headerFont();
    // Starting from the header texts keeps the columns wide enough for their headings even when
    // the legend is empty or its entries are short.
    nameWidth_ = widthOf(header, kKindHeader);
    codeWidth_ = widthOf(header, kCodeHeader);
    countWidth_ = widthOf(header, kCountHeader);
    for (const PlayersLegendLine& line : content_.legend) {
        nameWidth_ = std::max(nameWidth_, widthOf(table, line.kindName));
        codeWidth_ = std::max(codeWidth_, widthOf(table, line.code));
        countWidth_ = std::max(countWidth_, widthOf(table, countText(line.count)));
    }
    // Three of the four gaps part the columns; the fourth ends up before the right-aligned counts,
    // which therefore stand at least 48 dots from the codes. A title wider than the columns widens
    // the legend, and that extra room goes to the same place.
    const double legendWidth =
        std::max(legendPictureSize + nameWidth_ + codeWidth_ + countWidth_ + 4 * cellGap,
                 widthOf(CrewSheetLayout::inventoryTitleFont(), legendTitle(content_.total)));
    const double top = CrewSheetLayout::bodyTop;
    const double planWidth = SheetPage::size.width() - legendWidth - columnGap;
    // A 3000 x 2000 plan in a room of 1500 x 1200 becomes 1500 x 1000. The lower limit of 1 keeps
    // the room's width positive if the legend takes nearly the whole page.
    const QSizeF fitted =
        QSizeF(planPictureSize)
            .scaled(QSizeF(std::max(1.0, planWidth), bodyHeight()), Qt::KeepAspectRatio);
    planRect_ = QRectF(QPointF(0, top), fitted);
    // The aspect ratio is kept, so the scale taken from the widths holds for heights too. A plan
    // of no width gets 1 instead of a division by zero.
    planScale_ = planPictureSize.width() > 0 ? fitted.width() / planPictureSize.width() : 1.0;
    // The extra row is the column headings: 8 kinds take the title and 9 rows.
    const double legendHeight =
        legendTitleHeight + legendRowHeight * double(content_.legend.size() + 1);
    legendRect_ = QRectF(SheetPage::size.width() - legendWidth, top, legendWidth, legendHeight);
}

QSizeF PlayersSheetPainter::blockRoom() {
    return {SheetPage::size.width(), bodyHeight()};
}

// Puts the block under the last one if it fits there, otherwise at the top of a new page. Earlier
// pages are not searched for room, so blocks keep the order in which they were added.
void PlayersSheetPainter::addBlock(std::shared_ptr<const PlayersPageBlock> block) {
    const double width = SheetPage::size.width();
    // Capped at the body's height, so a block at the top of a fresh page fits and one new page is
    // enough.
    const double height = std::min(block->heightAt(width), bodyHeight());
    double next = CrewSheetLayout::bodyTop;
    if (!blockPages_.empty()) {
        // A page is created only together with its first block, so the last page has a block to
        // look at.
        const QRectF last = blockPages_.back().back().area;
        next = last.bottom() + blockGap;
    }
    // With a body from 200 to 1200, a block of 500 ends at 700 and the next starts at 740: one of
    // 460 just fits, one of 470 would end at 1210 and opens a new page.
    if (blockPages_.empty() || next + height > bodyBottom()) {
        blockPages_.emplace_back();
        next = CrewSheetLayout::bodyTop;
    }
    blockPages_.back().push_back({std::move(block), QRectF(0, next, width, height)});
}

// An index past the last page of blocks paints the header alone.
void PlayersSheetPainter::paint(QPainter& painter, int index) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PageHeader::paint(
        painter, index == 0 ? QStringLiteral("Разбор") : QStringLiteral("Разбор (продолжение)"),
        content_.eventName, content_.eventLocation);
    if (index == 0) {
        paintPlan(painter);
        paintLegend(painter);
    } else if (index - 1 < int(blockPages_.size())) {
        for (const PlacedBlock& placed : blockPages_[std::size_t(index - 1)]) {
            painter.save();
            // The clip cuts off a block whose height was capped, and the save and restore around
            // it keep its clip, pen and font from reaching the next block.
            painter.setClipRect(placed.area);
            placed.block->paint(painter, placed.area);
            painter.restore();
        }
    }
    painter.restore();
}

void PlayersSheetPainter::paintPlan(QPainter& painter) const {
    if (!planPicture_.isNull()) {
        painter.drawImage(planRect_, planPicture_);
    }
    // Names and annotations may run past the plan's edge, so both are clipped to it. The names go
    // first, which leaves the annotations on top, and the clip is lifted before the frame is
    // drawn.
    painter.save();
    painter.setClipRect(planRect_);
    paintNames(painter);
    // Where the sheet's field point (0, 0) lies on the plan, at the sheet's
    // scale times the page's.
    const QPointF origin = planRect_.topLeft() + ExportPlan::fieldOriginOnPlan() * planScale_;
    const AnnotationPainter annotations(origin, double(ExportComposer::exportScale) * planScale_,
                                        false);
    annotations.paint(painter, content_.annotations);
    painter.restore();
    painter.setPen(QPen(kRule, thinLine));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the whole line lies within the plan's rectangle.
    painter.drawRect(planRect_.adjusted(thinLine / 2, thinLine / 2, -thinLine / 2, -thinLine / 2));
}

// Writes the names at the plan's own scale, so that they keep their size relative to the bunkers
// in the picture.
void PlayersSheetPainter::paintNames(QPainter& painter) const {
    QFont font = ExportPlan::labelFont();
    // A pixel size is a whole number and must be above zero: 20 at a scale of 0.37 is 7.4 and
    // becomes 7, and a tiny scale still gives 1.
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * planScale_))));
    // Hinting could change the glyphs' widths at small sizes, and the names would then take more
    // or less room than on the plan.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const PlayersName& name : content_.names) {
        const QPointF at = planRect_.topLeft() + QPointF(name.cell.topLeft()) * planScale_;
        // A text drawn at a point sits on its baseline, so the ascent is added to bring its top to
        // the cell's top. The cell's width does not limit the name.
        painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), name.name);
    }
}

// Relies on the column widths from placeFirstPage, which measured the same texts in the same
// fonts; a font changed in only one of the two would make texts overrun their columns.
void PlayersSheetPainter::paintLegend(QPainter& painter) const {
    const QRectF area = legendRect_;
    painter.setPen(kInk);
    painter.setFont(CrewSheetLayout::inventoryTitleFont());
    painter.drawText(QRectF(area.left(), area.top(), area.width(), legendTitleHeight),
                     Qt::AlignLeft | Qt::AlignTop, legendTitle(content_.total));
    const double pictureLeft = area.left();
    const double nameLeft = pictureLeft + legendPictureSize + cellGap;
    const double codeLeft = nameLeft + nameWidth_ + cellGap;
    const double countRight = area.right();
    // Draws one row's texts with whatever font and pen the painter has at the time. The extra dot
    // of width leaves room for rounding in the widest text of a column.
    const auto cells = [&](double top, const QString& name, const QString& code,
                           const QString& count) {
        const QRectF row(area.left(), top, area.width(), legendRowHeight);
        painter.drawText(QRectF(nameLeft, row.top(), nameWidth_ + 1, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.drawText(QRectF(codeLeft, row.top(), codeWidth_ + 1, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, code);
        painter.drawText(
            QRectF(countRight - countWidth_ - 1, row.top(), countWidth_ + 1, row.height()),
            Qt::AlignRight | Qt::AlignVCenter, count);
    };
    double top = area.top() + legendTitleHeight;
    painter.setFont(CrewSheetLayout::headerFont());
    cells(top, kKindHeader, kCodeHeader, kCountHeader);
    top += legendRowHeight;
    painter.setPen(QPen(kRule, thinLine, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(area.left(), top), QPointF(area.right(), top));
    painter.setFont(CrewSheetLayout::tableFont());
    for (std::size_t i = 0; i < content_.legend.size(); ++i) {
        const PlayersLegendLine& line = content_.legend[i];
        // Shades the second row, the fourth and so on, before the picture and texts that lie over
        // it.
        if (i % 2 == 1) {
            painter.fillRect(QRectF(area.left(), top, area.width(), legendRowHeight), kStripeFill);
        }
        if (!line.picture.isNull()) {
            // Scaled to fit a square and centred in it: a picture twice as wide as tall fills the
            // square's width and half its height. The centring down uses the row's height instead.
            const QSizeF size =
                QSizeF(line.picture.size())
                    .scaled(legendPictureSize, legendPictureSize, Qt::KeepAspectRatio);
            const QPointF corner(pictureLeft + (legendPictureSize - size.width()) / 2,
                                 top + (legendRowHeight - size.height()) / 2);
            painter.drawImage(QRectF(corner, size), line.picture);
        }
        // The rule under the headings left its own pen on the painter, so the text colour has to
        // be set again.
        painter.setPen(kInk);
        cells(top, line.kindName, line.code, countText(line.count));
        top += legendRowHeight;
    }
}
