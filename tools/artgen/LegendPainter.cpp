/*
 * Paints the legend strip from top to bottom: a framed panel with a header, one row per figure
 * kind, and a sample grid square with its dimension line. The strip has a fixed size, so the scale
 * block is placed from the bottom edge and the rows share whatever height is left between it and
 * the header. The steps draw through one painter, and each sets the pens, brushes and fonts it
 * needs, so the frame must come first as its white fill would cover the rest.
 */
#include "tools/artgen/LegendPainter.h"

#include "base/AppError.h"
#include "layout/FieldScale.h"
#include "layout/FigureKindTable.h"
#include "tools/artgen/ArtStyle.h"
#include "tools/artgen/FieldPlanGeometry.h"

#include <QPainter>
#include <QPainterPath>

using namespace artgen::style;

namespace {

constexpr int kHeaderHeight = 70;
constexpr int kCornerRadius = 14;
constexpr int kPictureSide = 76;
constexpr int kPictureLeft = 34;
constexpr int kCodeLeft = 138;
constexpr int kScaleBlockHeight = 300; // square, dimension line and caption
constexpr int kBottomPadding = 20;

const QColor kRowShade{0, 0, 0, 12};

} // namespace

QImage LegendPainter::paint(const QHash<QString, QImage>& masters, LengthUnit unit) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintFrame(p);
    // Gives 2061 - 20 - 300 = 1741, so the rows run from 80 to 1731.
    const int scaleTop = kHeight - kBottomPadding - kScaleBlockHeight;
    paintRows(p, masters, kHeaderHeight + 10, scaleTop - 10);
    paintScaleSquare(p, scaleTop, unit);
    return image;
}

void LegendPainter::paintFrame(QPainter& p) {
    // The outline is inset by half the pen width, which keeps the 3-pixel border inside the image.
    const QRectF outline = QRectF(0, 0, kWidth, kHeight).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath panel;
    panel.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    p.setPen(QPen(kPanelBorder, 3.0));
    p.setBrush(Qt::white);
    p.drawPath(panel);

    // Clipping to the panel keeps the header's square corners from sticking out past the rounded
    // ones; restoring lifts the clip for the rows.
    p.save();
    p.setClipPath(panel);
    p.fillRect(QRectF(0, 0, kWidth, kHeaderHeight), kChrome);
    p.restore();
    p.setPen(Qt::white);
    p.setFont(arial(30, true));
    p.drawText(QRectF(0, 0, kWidth, kHeaderHeight), Qt::AlignCenter, QStringLiteral("Обозначения"));
}

// The row height stays fractional, so the rows fill the space from top to bottom without a
// leftover strip, whatever the number of kinds.
void LegendPainter::paintRows(QPainter& p, const QHash<QString, QImage>& masters, int top,
                              int bottom) {
    // Rows in the toolbar's order, left to right.
    const qreal rowHeight = qreal(bottom - top) / qv::kinds::kToolbarOrder.size();
    p.setFont(arial(40, true));
    for (size_t i = 0; i < qv::kinds::kToolbarOrder.size(); ++i) {
        const qv::kinds::FigureKind& kind = qv::kinds::kindByNumber(qv::kinds::kToolbarOrder[i]);
        // A name absent from the hash yields a null image, which stops the painting instead of
        // leaving a row without its picture.
        const QImage master = masters.value(QLatin1String(kind.pictureName));
        if (master.isNull())
            throw AppError(QStringLiteral("Legend: no picture ") + QLatin1String(kind.pictureName));
        const QRectF row(6, top + i * rowHeight, kWidth - 12, rowHeight);
        if (i % 2 == 1)
            p.fillRect(row, kRowShade);
        // The master is scaled into this 76-pixel square, centred on the row's height.
        const QRectF pictureBox(kPictureLeft, row.center().y() - kPictureSide / 2.0, kPictureSide,
                                kPictureSide);
        p.drawImage(pictureBox, master);
        p.setPen(kChromeText);
        p.drawText(QRectF(kCodeLeft, row.top(), kWidth - kCodeLeft - 10, row.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(kind.code));
    }
}

void LegendPainter::paintScaleSquare(QPainter& p, int top, LengthUnit unit) {
    // The square is filled without antialiasing so its green covers exactly
    // one grid cell of the plan; the frame lies outside it.
    const int side = FieldPlanGeometry::gridSquarePixels(FieldScale::planGridStepMetres(unit));
    const QRect square((kWidth - side) / 2, top + 14, side, side);
    p.setPen(QPen(kFieldInk, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // Grown by half the pen width, the frame covers the 3 pixels just outside the square and none
    // of its green.
    p.drawRect(QRectF(square).adjusted(-1.5, -1.5, 1.5, 1.5));
    // Antialiasing goes off for this fill only; the arrowheads below need it on again.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(square, kGrass);
    p.restore();

    // Dimension line under the square: |<-- 3 м -->|
    const qreal y = square.bottom() + 40;
    const qreal left = square.left();
    // QRect::right() is the last pixel inside, so 1 is added to reach the edge: with left 100 and
    // side 80 it returns 179, and the edge is 180.
    const qreal right = square.right() + 1;
    p.setPen(QPen(kFieldInk, 3.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(left, y - 16), QPointF(left, y + 16));
    p.drawLine(QPointF(right, y - 16), QPointF(right, y + 16));
    const QString caption =
        QString::number(FieldScale::planGridStep(unit)) +
        (unit == LengthUnit::feet ? QStringLiteral(" фт") : QStringLiteral(" м"));
    p.setFont(arial(34, true));
    // Half the gap left in the line for the caption, with 12 pixels of air on each side. The font
    // has to be set before this, as the painter's metrics follow it.
    const qreal captionHalf = p.fontMetrics().horizontalAdvance(caption) / 2.0 + 12;
    const qreal mid = (left + right) / 2;
    p.drawLine(QPointF(left, y), QPointF(mid - captionHalf, y));
    p.drawLine(QPointF(mid + captionHalf, y), QPointF(right, y));
    p.setBrush(kFieldInk);
    p.setPen(Qt::NoPen);
    // Direction 1 draws the left arrowhead, its base 16 pixels to the right of the tip; -1 draws
    // the mirrored one. The 1.5 puts each tip on the inner edge of the 3-pixel end tick.
    for (const qreal direction : {1.0, -1.0}) {
        const qreal tip = direction > 0 ? left + 1.5 : right - 1.5;
        p.drawPolygon(QPolygonF{{QPointF(tip, y), QPointF(tip + direction * 16, y - 7),
                                 QPointF(tip + direction * 16, y + 7)}});
    }
    p.setPen(kFieldInk);
    p.drawText(QRectF(mid - captionHalf, y - 30, 2 * captionHalf, 60), Qt::AlignCenter, caption);
}
