/*
 * Draws a translucent rounded card with a dashed border, a picture sign in its upper part and
 * three centred lines of text below. The positions are fixed pixels chosen for a square of kSide,
 * so a change of that size means moving them too.
 */
#include "tools/artgen/LogoPlaceholderPainter.h"

#include "tools/artgen/ArtStyle.h"

#include <QPainter>
#include <QPainterPath>

using namespace artgen::style;

namespace {

const QColor kSignInk{150, 150, 150};

} // namespace

QImage LogoPlaceholderPainter::paint() {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF frame = QRectF(0, 0, kSide, kSide).adjusted(6, 6, -6, -6);
    p.setBrush(QColor(250, 250, 250, 235));
    QPen dashed(kSignInk, 6, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths count in pen widths: 3 and 2.5 make 18 and 15 pixels here, and the round caps
    // lengthen each dash by 3 pixels at either end.
    dashed.setDashPattern({3, 2.5});
    p.setPen(dashed);
    p.drawRoundedRect(frame, 34, 34);

    paintPictureSign(p, QRectF(kSide / 2.0 - 90, 70, 180, 140));

    p.setPen(kChromeText);
    p.setFont(arial(50, true));
    p.drawText(QRectF(0, 232, kSide, 64), Qt::AlignCenter, QStringLiteral("Ваш логотип"));
    p.setPen(kSignInk.darker(120));
    p.setFont(arial(38, true));
    p.drawText(QRectF(0, 296, kSide, 50), Qt::AlignCenter, QStringLiteral("435х435"));
    p.setFont(arial(19));
    p.drawText(QRectF(20, 352, kSide - 40, 30), Qt::AlignCenter,
               QStringLiteral("Загрузите свой в панели «Инструменты»"));
    return image;
}

// Leaves the painter without a pen and with a grey brush, so a caller must set its own pen before
// drawing text, as paint does.
void LogoPlaceholderPainter::paintPictureSign(QPainter& p, const QRectF& box) {
    // The usual "picture goes here" sign: a frame with a sun and two hills.
    p.setPen(QPen(kSignInk, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kSignInk);
    p.drawEllipse(QPointF(box.right() - 44, box.top() + 40), 17, 17);
    QPainterPath hills;
    // The offsets do not scale with the box: in one lower than 128 pixels the valley would rise
    // above the second peak.
    hills.moveTo(box.left() + 4, box.bottom() - 4);
    hills.lineTo(box.left() + 62, box.top() + 58);
    hills.lineTo(box.left() + 104, box.bottom() - 46);
    hills.lineTo(box.left() + 128, box.top() + 82);
    hills.lineTo(box.right() - 4, box.bottom() - 4);
    hills.closeSubpath();
    p.drawPath(hills);
}
