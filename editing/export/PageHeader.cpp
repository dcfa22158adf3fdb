/*
 * Paints a page's top strip from the right edge inwards: the page kind is measured first, and the
 * two event lines are elided to the width left over. The pen and fonts set here stay on the
 * painter, so a caller that needs its own state must save it.
 */
#include "editing/export/PageHeader.h"

#include "editing/export/CrewSheetLayout.h"
#include "editing/export/SheetPage.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kRule(0x60, 0x60, 0x60);

constexpr double ruleLine = 4;

} // namespace

void PageHeader::paint(QPainter& painter, const QString& pageKind, const QString& eventName,
                       const QString& eventLocation) {
    const double width = SheetPage::size.width();
    const QFont kindFont = CrewSheetLayout::pageKindFont();
    // Measured before anything is drawn, because the event texts' width depends on it: on a page
    // 3000 wide, a kind 500 wide leaves them 3000 - 500 - 60 = 2440.
    const double kindWidth = QFontMetricsF(kindFont).horizontalAdvance(pageKind);
    painter.setPen(kInk);
    painter.setFont(kindFont);
    painter.drawText(QRectF(width - kindWidth, 0, kindWidth, 80), Qt::AlignRight | Qt::AlignTop,
                     pageKind);

    // The event's texts take what the page's name leaves.
    const double textWidth = width - kindWidth - 60;
    const QFont title = CrewSheetLayout::titleFont();
    const QFontMetricsF titleMetrics(title);
    painter.setFont(title);
    painter.drawText(QRectF(0, 0, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     titleMetrics.elidedText(eventName, Qt::ElideRight, textWidth));
    const QFont date = CrewSheetLayout::dateFont();
    const QFontMetricsF dateMetrics(date);
    painter.setFont(date);
    painter.drawText(QRectF(0, titleMetrics.height(), textWidth, dateMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop,
                     dateMetrics.elidedText(eventLocation, Qt::ElideRight, textWidth));

    // The pen is centred on this line, so the rule covers from 12 to 8 dots above the strip's
    // lower edge.
    const double ruleY = CrewSheetLayout::headerHeight - 10;
    painter.setPen(QPen(kRule, ruleLine, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(0, ruleY), QPointF(width, ruleY));
}
