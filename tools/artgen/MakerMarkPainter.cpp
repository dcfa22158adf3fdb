/*
 * Paints the maker's card lying on its side, where text can be laid out in ordinary horizontal
 * lines, and then turns the finished picture a quarter to the left. The upper part holds the
 * emblem with three lines beside it; below a dividing line come the address and a closing line
 * across the full width. Texts of varying length have their font shrunk until they fit the width
 * they are given.
 */
#include "tools/artgen/MakerMarkPainter.h"

#include "BuildSettings.h"
#include "tools/artgen/ArtStyle.h"
#include "tools/artgen/IconPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

using namespace artgen::style;

namespace {

constexpr int kPadding = 28;
constexpr int kEmblemSide = 128;

// The largest pixel size, up to `largest`, at which `text` fits `width`.
QFont fittingFont(const QString& text, int width, int largest, bool bold) {
    // Steps down one pixel at a time. Size 8 is returned without measuring, so a very long text
    // can still be wider than asked.
    for (int size = largest; size > 8; --size) {
        const QFont font = arial(size, bold);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return font;
    }
    return arial(8, bold);
}

} // namespace

QImage MakerMarkPainter::paint() {
    // Turning the card a quarter to the left sets its lines upright, reading
    // from the bottom up.
    return paintCard().transformed(QTransform().rotate(-90));
}

QImage MakerMarkPainter::paintCard() {
    // The sides are swapped here, 496 wide by 418 high, so that the turn in paint yields kWidth by
    // kHeight.
    const int width = kHeight;
    const int height = kWidth;
    QImage card(width, height, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, width, height), 26, 26);
    p.fillPath(body, kChrome);
    // The clip makes the two colour stripes follow the card's rounded top corners.
    p.save();
    p.setClipPath(body);
    p.fillRect(QRectF(0, 0, width / 2.0, 14), kRed);
    p.fillRect(QRectF(width / 2.0, 0, width / 2.0, 14), kBlue);
    p.restore();

    // The emblem is a picture, not a line of text: it stays upright on the strip.
    const QRect emblem(kPadding, 52, kEmblemSide, kEmblemSide);
    // Turned a quarter to the right here, which the quarter to the left in paint cancels.
    p.drawImage(emblem,
                IconPainter::paintAppIcon(kEmblemSide).transformed(QTransform().rotate(90)));

    // The emblem's last pixel column is 28 + 128 - 1 = 155, so the text starts at 179 and has 496
    // - 179 - 28 = 289 pixels.
    const int textLeft = emblem.right() + 24;
    const int textWidth = width - textLeft - kPadding;
    p.setPen(QColor(200, 200, 200));
    p.setFont(arial(24));
    p.drawText(QRect(textLeft, 56, textWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Схема поля создана в"));
    const QString title = QString::fromUtf8(qv::settings::kProductTitle);
    p.setPen(Qt::white);
    p.setFont(fittingFont(title, textWidth, 64, true));
    p.drawText(QRect(textLeft, 88, textWidth, 80), Qt::AlignLeft | Qt::AlignVCenter, title);
    const QString tagline = QStringLiteral("конструктор пейнтбольных полей");
    p.setPen(QColor(200, 200, 200));
    p.setFont(fittingFont(tagline, textWidth, 22, false));
    p.drawText(QRect(textLeft, 160, textWidth, 30), Qt::AlignLeft | Qt::AlignVCenter, tagline);

    p.setPen(QPen(kChromeLight, 2));
    p.drawLine(QPointF(kPadding, 226), QPointF(width - kPadding, 226));

    const QString address = QString::fromUtf8(qv::settings::kMakerMarkText);
    p.setPen(kAccent);
    // Below the dividing line the text has the whole card between the paddings, 440 pixels.
    p.setFont(fittingFont(address, width - 2 * kPadding, 60, true));
    p.drawText(QRect(kPadding, 246, width - 2 * kPadding, 100), Qt::AlignCenter, address);
    const QString goods = QStringLiteral("бункеры и оборудование для пейнтбола");
    p.setPen(QColor(200, 200, 200));
    p.setFont(fittingFont(goods, width - 2 * kPadding, 24, false));
    p.drawText(QRect(kPadding, 340, width - 2 * kPadding, 40), Qt::AlignCenter, goods);
    return card;
}
