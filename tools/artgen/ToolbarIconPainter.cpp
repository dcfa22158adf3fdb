/*
 * Builds a toolbar icon on a transparent canvas, with the scaled master picture in the upper box
 * and the code in bold in the strip below. The kind's size affects only the picture's side, which
 * pictureSide works out before anything is drawn.
 */
#include "tools/artgen/ToolbarIconPainter.h"

#include "layout/FigureKindTable.h"
#include "tools/artgen/ArtStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace artgen::style;

namespace {

constexpr int kPictureBoxHeight = 45;
constexpr int kSmallestPicture = 29;
constexpr int kLargestPicture = 44;
constexpr int kCodePixelSize = 14;

} // namespace

QImage ToolbarIconPainter::paint(const QImage& master, const QString& code, int kindSize) {
    QImage icon(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const int side = pictureSide(kindSize);
    const QImage picture =
        master.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Centres the picture, one pixel low: side 44 lands at x 4, y 1 and ends exactly where the
    // text strip begins.
    p.drawImage(QPoint((kWidth - side) / 2, (kPictureBoxHeight - side) / 2 + 1), picture);

    p.setFont(arial(kCodePixelSize, true));
    p.setPen(kChromeText);
    p.drawText(QRect(0, kPictureBoxHeight, kWidth, kHeight - kPictureBoxHeight),
               Qt::AlignHCenter | Qt::AlignVCenter, code);
    return icon;
}

int ToolbarIconPainter::pictureSide(int kindSize) {
    // Square root, so the many small kinds stay legible next to the big ones.
    constexpr int smallest = qv::kinds::smallestKindSize();
    // A double, so that the division below keeps its fraction.
    constexpr double span = qv::kinds::largestKindSize() - smallest;
    const double t = std::clamp((kindSize - smallest) / span, 0.0, 1.0);
    // A quarter of the way up the size range, t = 0.25 gives 29 + 15 * 0.5 = 36.5, rounded to 37.
    return static_cast<int>(
        std::lround(kSmallestPicture + (kLargestPicture - kSmallestPicture) * std::sqrt(t)));
}
