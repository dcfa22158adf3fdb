/*
 * Paints the banner in layers with one painter: the dark background with its turf and stripes, the
 * obstacle pictures over it, then the text to their right. The obstacles are looked up by name in
 * the caller's pictures, and the address comes from the build settings. Positions are fixed pixels
 * that depend on one another, so the stripes and the start of the text have to move together.
 */
#include "tools/artgen/BannerPainter.h"

#include "BuildSettings.h"
#include "tools/artgen/ArtStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>

using namespace artgen::style;

namespace {

// Just clear of the blue stripe, which starts around x = 120 and is 4 wide, so it reaches about
// 122.
constexpr int kTextLeft = 122;
// The "Close" label covers (344, 4) to (385, 19); text stays clear of it.
constexpr int kCloseLabelLeft = 344;
constexpr int kCloseLabelBottom = 19;

// The origin moves to the picture's centre before the rotation, so the picture turns about its own
// middle; save and restore keep later drawing in banner coordinates.
void drawTurned(QPainter& p, const QImage& picture, const QPointF& centre, qreal side,
                qreal degrees) {
    p.save();
    p.translate(centre);
    p.rotate(degrees);
    p.drawImage(QRectF(-side / 2, -side / 2, side, side), picture);
    p.restore();
}

} // namespace

QImage BannerPainter::paint(const QHash<QString, QImage>& masters) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A new QImage has uninitialised pixels, so the background, which fills the whole area, has to
    // come first.
    paintBackground(p);
    paintBunkers(p, masters);
    paintText(p);
    return image;
}

void BannerPainter::paintBackground(QPainter& p) {
    QLinearGradient shade(0, 0, kWidth, 0);
    shade.setColorAt(0, QColor(34, 34, 36));
    shade.setColorAt(1, kChrome);
    p.fillRect(QRect(0, 0, kWidth, kHeight), shade);

    // A patch of turf behind the obstacles, fading into the dark.
    QRadialGradient turf(QPointF(58, 50), 70);
    turf.setColorAt(0, kGrassAlt);
    turf.setColorAt(0.75, kGrass.darker(150));
    // The same colour as the left end of the shade. It also continues beyond the radius of 70, so
    // the patch corner at (112, 0), about 74 away, is fully dark.
    turf.setColorAt(1, QColor(34, 34, 36));
    QPainterPath patch;
    patch.moveTo(0, 0);
    patch.lineTo(112, 0);
    patch.lineTo(94, kHeight);
    patch.lineTo(0, kHeight);
    patch.closeSubpath();
    p.fillPath(patch, turf);
    p.setPen(QPen(kRed, 4));
    // Both stripes run parallel to the slanted edge of the patch, 18 pixels left on the way down,
    // and overshoot by 2 so that their ends fall outside the picture.
    p.drawLine(QPointF(114, -2), QPointF(96, kHeight + 2));
    p.setPen(QPen(kBlue, 4));
    p.drawLine(QPointF(120, -2), QPointF(102, kHeight + 2));
}

void BannerPainter::paintBunkers(QPainter& p, const QHash<QString, QImage>& masters) {
    drawTurned(p, masters.value(QStringLiteral("figureXfull")), QPointF(28, 42), 66, 35);
    drawTurned(p, masters.value(QStringLiteral("figureMD")), QPointF(70, 22), 30, 0);
    drawTurned(p, masters.value(QStringLiteral("figureC")), QPointF(80, 58), 24, 0);
    drawTurned(p, masters.value(QStringLiteral("figureSB")), QPointF(48, 74), 36, 0);
}

void BannerPainter::paintText(QPainter& p) {
    p.setPen(Qt::white);
    p.setFont(arial(17, true));
    // The width is 344 - 6 - 122 = 216, so the heading's box ends at x = 338, 6 pixels before the
    // label.
    p.drawText(QRect(kTextLeft, 6, kCloseLabelLeft - 6 - kTextLeft, 22),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Надувные бункеры"));
    p.setPen(QColor(205, 205, 205));
    p.setFont(arial(12));
    // Starting at y = 28, below the label, this line may run on to x = 378.
    p.drawText(QRect(kTextLeft, kCloseLabelBottom + 9, kWidth - kTextLeft - 8, 18),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("комплекты полей для турниров и клубов"));

    const QString address = shopAddress();
    p.setFont(arial(12, true));
    // Measured after setFont, because fontMetrics describes the painter's current font.
    const int addressWidth = p.fontMetrics().horizontalAdvance(address);
    const QRectF order(kTextLeft, 52, 92, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(order, 5, 5);
    p.setPen(Qt::white);
    p.drawText(order, Qt::AlignCenter, QStringLiteral("Заказать →"));
    p.setPen(QColor(235, 235, 235));
    p.drawText(QRectF(order.right() + 10, order.top(), addressWidth + 4, order.height()),
               Qt::AlignLeft | Qt::AlignVCenter, address);
}

QString BannerPainter::shopAddress() {
    // The configured web address, shown the way people type it.
    const QUrl url(QString::fromUtf8(qv::settings::kMakerUrl));
    // Scheme, query and fragment are dropped, and a path such as "/shop/" loses its last slash.
    QString shown = url.host() + url.path();
    if (shown.endsWith(u'/'))
        shown.chop(1);
    // If neither host nor path is left, the setting is shown exactly as configured.
    return shown.isEmpty() ? QString::fromUtf8(qv::settings::kMakerUrl) : shown;
}
