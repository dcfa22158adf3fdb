/*
 * Lays out and paints the view pages for the left start, then the right: a plan with shadows and
 * marked bunkers, texts below it, and a breakout table beside it. The constructor does the looking
 * and measuring, and painting only reads the result. Its order matters: the tables come first
 * because their column width decides the plan's place, and the plan's place in turn decides the
 * field-to-page transform and the number labels. A row's figure index leads to both its outline
 * and its seen or hidden result, so those lists must stay in the scene's order.
 */
#include "editing/export/SightPages.h"

#include "base/RussianNumber.h"
#include "editing/export/BreakoutTableBuilder.h"
#include "editing/export/CrewSheetLayout.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportSight.h"
#include "editing/export/PageCellText.h"
#include "editing/export/PageHeader.h"
#include "editing/export/SheetPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kRule(0x60, 0x60, 0x60);
const QColor kNoteInk(0x40, 0x40, 0x40);
// Dark enough to read as shadow on paper, light enough to leave the plan's
// lines readable beneath.
const QColor kShadow(0x1C, 0x24, 0x40, 0x78);
// A seen bunker's outline shows on the green plan and on the shadow alike.
const QColor kSeen(Qt::white);
const QColor kHidden(0xD3, 0x2F, 0x2F);

constexpr double columnGap = 60;
constexpr double thinLine = 2;
constexpr double markLine = 6;
constexpr double leaderLine = 2.5;
constexpr double eyeRadius = 26;
// Figures have always been drawn two pixels of the full-size plan right of
// and below their place; their marks follow them.
constexpr double figureShift = 2;

// The lowest y for the page body, 10 dots above the footer; the plan column and the tables both
// end by it.
double bodyBottom() {
    return SheetPage::size.height() - SheetPage::footerHeight - 10;
}

// Shared by placePage, which measures with it, and paintTexts, which draws with it; a different
// font in one of them would make the texts miss their boxes.
QFont summaryFont() {
    return CrewSheetLayout::inventoryTitleFont();
}

// A height to a tenth of a metre, or to a hundredth where it has one.
QString metresText(double metres) {
    // The tolerance absorbs binary rounding in metres * 10. 1.2 gives 12 and one decimal; 1.25
    // gives 12.5, which is 0.5 from its rounded value, and so two decimals.
    const bool tenths = std::abs(metres * 10 - std::round(metres * 10)) < 1e-9;
    return RussianNumber::format(metres, tenths ? 1 : 2);
}

// placePage measures this very text to reserve its height, so a longer legend makes less height
// available for the plan.
QString legendText(double eyeMetres) {
    return QStringLiteral(
               "Затенено то, чего не видно из точки старта (кружок) глазами на высоте "
               "%1 м, на той же высоте: фигуры ниже глаз обзор не закрывают. Белый "
               "контур — фигура видна (видна хоть часть её контура), красный со "
               "штриховкой и красная рамка номера — скрыта. Номера — как на страницах расстановки; "
               "расстояние — по прямой до ближней точки фигуры.")
        .arg(metresText(eyeMetres));
}

// Clamps each coordinate to the box; a point already inside comes back unchanged. For a box with x
// 10 to 50 and y 20 to 40, the point (60, 30) gives (50, 30).
QPointF nearestPoint(const QRectF& box, QPointF point) {
    return {std::clamp(point.x(), box.left(), box.right()),
            std::clamp(point.y(), box.top(), box.bottom())};
}

} // namespace

// Heights are matched within 1e-9 rather than by equality, so a value that went through arithmetic
// still finds its posture; the first match wins.
QString SightPages::eyeText(double metres) {
    for (const qv::sight::EyePosture& posture : qv::sight::kEyePostures) {
        if (std::abs(posture.metres - metres) < 1e-9) {
            return QString::fromUtf8(posture.name) + QStringLiteral(" (") + metresText(metres) +
                   QStringLiteral(" м)");
        }
    }
    return QStringLiteral("глаза на ") + metresText(metres) + QStringLiteral(" м");
}

QString SightPages::shareText(double share) {
    return RussianNumber::format(100 * share, 1) + QStringLiteral(" %");
}

// The three texts go in by one arg call, which fills the places in a single pass, so the percent
// sign in the share is not searched for further place markers.
QString SightPages::summaryText(StartSide side, double eyeMetres, double share) {
    return QStringLiteral("Старт %1, %2: видно %3 игровой зоны")
        .arg(BreakoutTableBuilder::sideName(side), eyeText(eyeMetres), shareText(share));
}

SightPages::SightPages(const ExportLayout& layout, const CrewSheetContent& crew,
                       const ExportSight& sight, const SightPageOptions& options, LengthUnit unit,
                       QImage planPicture, QSize planPictureSize)
    : eventName_(layout.eventName), eventLocation_(layout.eventLocation),
      eyeMetres_(options.eyeHeightMetres), rows_(crew.rows), planPicture_(std::move(planPicture)) {
    // Copied in scene order, since paintMarks looks up outlines_ by CrewRow::figure.
    for (const qv::sight::SightFigure& figure : sight.scene().figures()) {
        outlines_.push_back(figure.outline);
    }
    // This order is the page order: the left side's pages come before the right side's.
    for (const StartSide side : {StartSide::left, StartSide::right}) {
        sides_.push_back({side, sight.look(side, options.eyeHeightMetres),
                          BreakoutTablePages(BreakoutTableBuilder::build(
                              crew, sight, {side}, options.speedMetresPerSecond, unit))});
    }
    // Both sides' tables have the same columns: one place for the plan.
    placePage(sides_.front().table);
    // Page dots per pixel of the full-size plan, readable only once placePage has set planRect_. A
    // plan 3256 wide shown 1628 wide gives 0.5; an empty size falls back to 1 instead of dividing
    // by zero.
    const double planScale =
        planPictureSize.width() > 0 ? planRect_.width() / planPictureSize.width() : 1.0;
    // QTransform applies the last call first: a field point is enlarged to the full-size plan,
    // shifted by figureShift there, scaled to the page, then moved to the plan's corner. At a
    // planScale of 0.5 the shift of 2 becomes one dot; moving the shift elsewhere in the chain
    // would change its size.
    fieldToPage_ = QTransform::fromTranslate(planRect_.left(), planRect_.top())
                       .scale(planScale, planScale)
                       .translate(figureShift, figureShift)
                       .scale(ExportComposer::exportScale, ExportComposer::exportScale);
    labels_ =
        PlanNumberLabels::place(rows_, layout, planRect_, planScale, CrewSheetLayout::labelFont());
    // The first page's table starts below its title and keeps to its own column; further pages
    // have no plan, so there the table may use the full page width.
    const QRectF firstTable(tableTitleRect_.left(), tableTitleRect_.bottom(),
                            tableTitleRect_.width(), bodyBottom() - tableTitleRect_.bottom());
    const QRectF laterTable(0, CrewSheetLayout::bodyTop, SheetPage::size.width(),
                            bodyBottom() - CrewSheetLayout::bodyTop);
    for (Side& side : sides_) {
        side.table.layOut(firstTable, laterTable);
    }
}

// Gives the table its column on the right and the rest, less the gap, to the plan. The text
// heights are measured first, and the plan gets the height that remains. Reads planPicture_ and
// eyeMetres_, which must be set before the call.
void SightPages::placePage(const BreakoutTablePages& table) {
    const double tableWidth = table.columnWidth();
    const double width = SheetPage::size.width() - tableWidth - columnGap;
    const double summaryHeight = QFontMetricsF(summaryFont()).height();
    // The box is made 1e6 high so that only the width wraps the text. Font, width and wrapping
    // must match the drawing in paintTexts.
    const double legendHeight =
        QFontMetricsF(CrewSheetLayout::noteFont())
            .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, legendText(eyeMetres_))
            .height();
    // Two gaps: one between plan and summary, one between summary and legend.
    const double planHeight = bodyBottom() - CrewSheetLayout::bodyTop - summaryHeight -
                              legendHeight - 2 * CrewSheetLayout::sectionGap;
    // Without a picture a fixed size still gives the plan's frame its proportions, so shadows and
    // marks keep a place to be drawn.
    const QSizeF planSize =
        planPicture_.isNull() ? QSizeF(3256, 2632) : QSizeF(planPicture_.size());
    // The larger fit that keeps the proportions: 3256 × 2632 into 1628 × 1400 becomes 1628 × 1316.
    // The lower bound of 1 keeps the target height positive when the texts use up the page.
    const QSizeF fitted =
        planSize.scaled(QSizeF(width, std::max(1.0, planHeight)), Qt::KeepAspectRatio);
    planRect_ = QRectF(QPointF(0, CrewSheetLayout::bodyTop), fitted);
    // Placed from the fitted plan's bottom, so when the width limits the plan the spare height is
    // left below the legend.
    summaryRect_ =
        QRectF(0, planRect_.bottom() + CrewSheetLayout::sectionGap, width, summaryHeight);
    legendRect_ =
        QRectF(0, summaryRect_.bottom() + CrewSheetLayout::sectionGap, width, legendHeight);
    // The title may take two lines where the speed is given in both units.
    const double titleHeight = 2 * QFontMetricsF(summaryFont()).lineSpacing() + 12;
    tableTitleRect_ = QRectF(SheetPage::size.width() - tableWidth, CrewSheetLayout::bodyTop,
                             tableWidth, titleHeight);
}

int SightPages::pageCount() const {
    int count = 0;
    for (const Side& side : sides_) {
        count += side.table.pageCount();
    }
    return count;
}

// index counts from 0 across both sides, and each side passed over takes its pages off it. With 2
// left pages and 1 right page, index 2 becomes 0, the right side's first page. An index past the
// last page paints nothing.
void SightPages::paint(QPainter& painter, int index) const {
    for (const Side& side : sides_) {
        if (index >= side.table.pageCount()) {
            index -= side.table.pageCount();
            continue;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintHeader(painter, side, index > 0);
        // Only a side's first page has the plan. The order is back to front: shadows over the
        // picture, marks over the shadows, the eye over both.
        if (index == 0) {
            paintPlan(painter, side);
            paintMarks(painter, side);
            paintEye(painter, side);
            paintTexts(painter, side);
        }
        side.table.paint(painter, index);
        painter.restore();
        return;
    }
}

void SightPages::paintHeader(QPainter& painter, const Side& side, bool continued) const {
    PageHeader::paint(painter,
                      QStringLiteral("Обзор ") + BreakoutTableBuilder::sideName(side.side) +
                          (continued ? QStringLiteral(" (продолжение)") : QString()),
                      eventName_, eventLocation_);
}

void SightPages::paintPlan(QPainter& painter, const Side& side) const {
    if (!planPicture_.isNull()) {
        painter.drawImage(planRect_, planPicture_);
    }
    painter.save();
    // Keeps shadows that reach beyond the plan off the texts and the table.
    painter.setClipRect(planRect_);
    QPainterPath shadows;
    // The shadows are gathered in one path and filled once, so the translucent colour does not
    // darken where they overlap. The winding rule keeps overlaps of polygons turning the same way
    // filled, where the odd-even rule would leave holes.
    shadows.setFillRule(Qt::WindingFill);
    for (const QPolygonF& shadow : side.sight.shadows) {
        shadows.addPolygon(fieldToPage_.map(shadow));
        shadows.closeSubpath();
    }
    painter.fillPath(shadows, kShadow);
    painter.restore();
    painter.setPen(QPen(kRule, thinLine));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the line's width, one dot, so the frame's stroke stays within planRect_.
    painter.drawRect(planRect_.adjusted(thinLine / 2, thinLine / 2, -thinLine / 2, -thinLine / 2));
}

void SightPages::paintMarks(QPainter& painter, const Side& side) const {
    painter.save();
    painter.setClipRect(planRect_);
    for (const CrewRow& row : rows_) {
        const bool seen = side.sight.figures.at(row.figure).seen;
        const QPolygonF outline = fieldToPage_.map(outlines_.at(row.figure));
        painter.setPen(
            QPen(seen ? kSeen : kHidden, markLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(seen ? QBrush(Qt::NoBrush) : QBrush(kHidden, Qt::BDiagPattern));
        painter.drawPolygon(outline);
    }
    // Lifts the clip, so the leaders and number boxes below are not cut at the plan's edge.
    painter.restore();

    const QFont font = CrewSheetLayout::labelFont();
    painter.setPen(QPen(kInk, leaderLine));
    // Leaders run from the label's centre and are drawn before the boxes, whose white fill then
    // covers the part inside the label.
    for (std::size_t i = 0; i < labels_.labels.size(); ++i) {
        if (labels_.labels[i].leader) {
            const QPointF from = labels_.labels[i].label.center();
            painter.drawLine(from, nearestPoint(labels_.bunkerBoxes[i], from));
        }
    }
    PageCellText numbers(painter, font);
    // labels_ was placed from rows_, and the same i is used for both; reordering either would put
    // numbers on the wrong bunkers.
    for (std::size_t i = 0; i < labels_.labels.size(); ++i) {
        const bool seen = side.sight.figures.at(rows_[i].figure).seen;
        const QRectF label = labels_.labels[i].label;
        painter.setPen(seen ? QPen(kInk, thinLine) : QPen(kHidden, 3 * thinLine));
        painter.setBrush(Qt::white);
        painter.drawRect(label.adjusted(thinLine, thinLine, -thinLine, -thinLine));
        // The frame's pen may have been red, and the number stays in ink either way.
        painter.setPen(kInk);
        numbers.draw(label, Qt::AlignHCenter, QString::number(rows_[i].number));
    }
    painter.setBrush(Qt::NoBrush);
}

void SightPages::paintEye(QPainter& painter, const Side& side) const {
    const QPointF eye = fieldToPage_.map(side.sight.eye);
    painter.setPen(QPen(kInk, markLine));
    painter.setBrush(Qt::white);
    painter.drawEllipse(eye, eyeRadius, eyeRadius);
    painter.setPen(QPen(kInk, thinLine * 2));
    // 15.6 dots for a radius of 26, so the cross ends inside the circle.
    const double arm = eyeRadius * 0.6;
    painter.drawLine(eye - QPointF(arm, 0), eye + QPointF(arm, 0));
    painter.drawLine(eye - QPointF(0, arm), eye + QPointF(0, arm));
    painter.setBrush(Qt::NoBrush);
}

void SightPages::paintTexts(QPainter& painter, const Side& side) const {
    painter.setPen(kInk);
    painter.setFont(summaryFont());
    // Drawn without wrapping, as placePage reserved the height of a single line.
    painter.drawText(summaryRect_, Qt::AlignLeft | Qt::AlignTop,
                     summaryText(side.side, eyeMetres_, side.sight.visibleShare));
    painter.setPen(kNoteInk);
    painter.setFont(CrewSheetLayout::noteFont());
    painter.drawText(legendRect_, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     legendText(eyeMetres_));
    painter.setPen(kInk);
    painter.setFont(summaryFont());
    painter.drawText(
        tableTitleRect_, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral("Выход со старта %1, бег %2")
            .arg(BreakoutTableBuilder::sideName(side.side), side.table.content().speedText));
}
