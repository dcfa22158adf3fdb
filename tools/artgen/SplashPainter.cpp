/*
 * Paints the splash in true colour, then reduces it to a small fixed palette. The two stages
 * depend on each other: the corners outside the panel are left in the key colour, the palette
 * keeps that colour as its first entry, and the reduction maps exact key pixels to it and
 * everything else to the remaining entries. No edge may therefore be blended with the key while
 * drawing.
 */
#include "tools/artgen/SplashPainter.h"

#include "BuildSettings.h"
#include "assets/Artwork.h"
#include "base/AppError.h"
#include "tools/artgen/ArtStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <limits>

using namespace artgen::style;

namespace {

const QRgb kKey = qRgb(qv::art::kSplashKeyRed, qv::art::kSplashKeyGreen, qv::art::kSplashKeyBlue);
const QColor kBack{44, 44, 46};
const QColor kSubtitle{170, 170, 170};
constexpr int kMaxColours = 16;

// Moves from one colour to the other as t goes from 0 to 1: kBack to white at 0.2 gives red 44 +
// 211 * 0.2 = 86.2, rounded to 86.
QRgb mix(const QColor& from, const QColor& to, double t) {
    return qRgb(qRound(from.red() + (to.red() - from.red()) * t),
                qRound(from.green() + (to.green() - from.green()) * t),
                qRound(from.blue() + (to.blue() - from.blue()) * t));
}

// The squared distance is enough for comparing, and its maximum, 3 * 255 * 255 = 195075, fits an
// int.
int distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// Takes the largest size from 40 down that fits; 10 is the floor and is used even if the title is
// still too wide.
QFont titleFont(const QString& title, int width) {
    for (int size = 40; size > 10; --size) {
        const QFont font = arial(size, true);
        if (QFontMetrics(font).horizontalAdvance(title) <= width)
            return font;
    }
    return arial(10, true);
}

} // namespace

QImage SplashPainter::paint() {
    return quantised(paintTrueColour(), palette());
}

QImage SplashPainter::paintTrueColour() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);

    // The silhouette is drawn without antialiasing: a blended edge pixel
    // would be neither the key nor the panel, and would show as a purple fringe.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 12, 12);
    p.fillPath(panel, kBack);
    p.save();
    // Without the clip the stripes would paint over the key colour in the top corners.
    p.setClipPath(panel);
    p.fillRect(QRect(0, 0, kWidth / 2, 6), kRed);
    p.fillRect(QRect(kWidth / 2, 0, kWidth - kWidth / 2, 6), kBlue);
    p.restore();

    // Switched on only once the silhouette is finished: what follows lies on the panel, so its
    // edges blend with panel colours and not with the key.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString title = QString::fromUtf8(qv::settings::kProductTitle);
    p.setPen(Qt::white);
    p.setFont(titleFont(title, kWidth - 24));
    p.drawText(QRect(0, 12, kWidth, 46), Qt::AlignCenter, title);

    p.setPen(kSubtitle);
    p.setFont(arial(11));
    p.drawText(QRect(0, 56, kWidth, 16), Qt::AlignCenter, QStringLiteral("пейнтбольное поле"));

    // Three small bunkers as a loading row.
    p.setPen(Qt::NoPen);
    const QList<QColor> dots{kRed, QColor(Qt::white), kBlue};
    for (int i = 0; i < dots.size(); ++i) {
        p.setBrush(dots.at(i));
        // The centres fall at x = 66, 78 and 90.
        p.drawEllipse(QPointF(kWidth / 2.0 + (i - 1) * 12, 79), 3, 3);
    }
    return image;
}

// The key has to stay first, because quantised writes 0 for it and searches from entry 1. The list
// comes to 6 + 4 + 2 + 2 = 14 colours, which leaves room for two more.
QList<QRgb> SplashPainter::palette() {
    QList<QRgb> colours{kKey,       kBack.rgb(), qRgb(255, 255, 255),
                        kRed.rgb(), kBlue.rgb(), kSubtitle.rgb()};
    // Steps between the background and each ink, for the antialiased edges.
    for (const double t : {0.2, 0.4, 0.6, 0.8})
        colours.append(mix(kBack, Qt::white, t));
    for (const double t : {0.35, 0.7})
        colours.append(mix(kBack, kSubtitle, t));
    colours.append(mix(kBack, kRed, 0.5));
    colours.append(mix(kBack, kBlue, 0.5));
    if (colours.size() > kMaxColours)
        throw AppError(QStringLiteral("Splash palette over 16 colours"));
    return colours;
}

QImage SplashPainter::quantised(const QImage& trueColour, const QList<QRgb>& palette) {
    QImage out(trueColour.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < trueColour.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < trueColour.width(); ++x) {
            // Forces full alpha so that the comparison with the opaque kKey depends on the colour
            // alone.
            const QRgb pixel = trueColour.pixel(x, y) | 0xFF000000u;
            if (pixel == kKey) {
                line[x] = 0;
                continue;
            }
            // Nearest colour other than the key: only drawn-as-key pixels
            // may become see-through.
            int best = 1;
            int bestDistance = std::numeric_limits<int>::max();
            for (int i = 1; i < palette.size(); ++i) {
                const int d = distance(pixel, palette.at(i));
                // With a strict comparison the earlier entry wins a tie.
                if (d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            line[x] = static_cast<uchar>(best);
        }
    }
    return out;
}
