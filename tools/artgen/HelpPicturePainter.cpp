/*
 * Composes a fixed-size instruction sheet: a title bar, then equal rows, each with a numbered
 * badge, a small illustration and a text. One pass draws every row's frame and text, and a second
 * fills the illustration boxes, which both passes locate through the same function. The
 * illustrations combine the figure pictures passed in with signs borrowed from the button and logo
 * painters, and add a mouse and a pointer drawn here. All positions are plain pixels relative to a
 * row or its box.
 */
#include "tools/artgen/HelpPicturePainter.h"

#include "BuildSettings.h"
#include "tools/artgen/ArtStyle.h"
#include "tools/artgen/ButtonPainter.h"
#include "tools/artgen/LogoPlaceholderPainter.h"

#include <QPainter>
#include <QPainterPath>

using namespace artgen::style;

namespace {

constexpr int kHeaderHeight = 46;
constexpr int kStepCount = 5;
// Integer division: (461 - 46 - 8) / 5 = 81, so the rows start at 54, 135, 216, 297 and 378 and
// the last ends at 459, two pixels above the bottom.
constexpr int kStepHeight = (HelpPicturePainter::kHeight - kHeaderHeight - 8) / kStepCount;
// The box starts at 30 and so ends at 126, two pixels before kTextLeft; widening it means moving
// the text too.
constexpr int kIllustrationWidth = 96;
constexpr int kTextLeft = 128;

const QColor kStepRule{226, 226, 224};
const QColor kIllustrationBack{238, 243, 236};

} // namespace

QImage HelpPicturePainter::paint(const QHash<QString, QImage>& masters) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintHeader(p);

    // One text per row, in the order of the illustrations below. There must be at least kStepCount
    // of them, since the loop reads each by index.
    const QStringList texts{
        QStringLiteral("Щёлкните по фигуре на панели сверху: она появится в середине видимой "
                       "части поля."),
        QStringLiteral("Перетаскивайте фигуру, удерживая левую кнопку мыши. Дальше игровой зоны "
                       "она не уйдёт."),
        QStringLiteral("Правая кнопка мыши или круглая стрелка рядом с фигурой поворачивают её "
                       "на 45°."),
        QStringLiteral("Средняя кнопка мыши или крестик рядом с фигурой удаляют её."),
        QStringLiteral("Шестерёнка «Инструменты»: отзеркалить поле, сохранить его как "
                       "изображение, загрузить свой логотип."),
    };
    // All rows come first because paintStep fills the illustration's background, which would cover
    // a picture already drawn there.
    for (int i = 0; i < kStepCount; ++i)
        paintStep(p, i, texts.at(i));

    // A name missing from the hash gives an empty image, which draws nothing, so the sheet is
    // still completed without that figure.
    const QImage dorito = masters.value(QStringLiteral("figureMD"));
    paintPlacing(p, illustrationBox(0), masters);
    paintDragging(p, illustrationBox(1), dorito);
    paintTurning(p, illustrationBox(2));
    paintDeleting(p, illustrationBox(3));
    paintTools(p, illustrationBox(4));
    return image;
}

void HelpPicturePainter::paintHeader(QPainter& p) {
    p.fillRect(QRect(0, 0, kWidth, kHeaderHeight), kChrome);
    p.fillRect(QRect(0, kHeaderHeight - 4, kWidth / 2, 4), kRed);
    // Subtracting the half from the full width, rather than using the half again, leaves no gap at
    // the right should kWidth ever be odd.
    p.fillRect(QRect(kWidth / 2, kHeaderHeight - 4, kWidth - kWidth / 2, 4), kBlue);
    p.setPen(Qt::white);
    p.setFont(arial(19, true));
    p.drawText(QRect(16, 0, kWidth - 32, kHeaderHeight - 4), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(qv::settings::kProductTitle) + QStringLiteral(": быстрый старт"));
}

QRectF HelpPicturePainter::illustrationBox(int index) {
    const qreal top = kHeaderHeight + 8 + index * kStepHeight;
    // For index 0 this is x 30 to 126 and y 60 to 129. The top must follow the same formula as in
    // paintStep, or pictures would drift out of their rows.
    return {30, top + 6, kIllustrationWidth, kStepHeight - 12.0};
}

void HelpPicturePainter::paintStep(QPainter& p, int index, const QString& text) {
    const int top = kHeaderHeight + 8 + index * kStepHeight;
    if (index > 0) {
        p.setPen(QPen(kStepRule, 1));
        // The half pixel centres the one-pixel line on a pixel row, so antialiasing does not smear
        // it over two. The first row needs no rule, as the header bounds it.
        p.drawLine(QPointF(12, top + 0.5), QPointF(kWidth - 12, top + 0.5));
    }
    // Step number in a round badge.
    const QRectF badge(8, top + kStepHeight / 2.0 - 9, 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    p.setFont(arial(12, true));
    p.drawText(badge, Qt::AlignCenter, QString::number(index + 1));

    p.setPen(QPen(kStepRule, 1));
    p.setBrush(kIllustrationBack);
    p.drawRoundedRect(illustrationBox(index), 6, 6);

    p.setPen(kChromeText);
    p.setFont(arial(14));
    p.drawText(QRect(kTextLeft, top + 4, kWidth - kTextLeft - 12, kStepHeight - 8),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void HelpPicturePainter::paintPlacing(QPainter& p, const QRectF& box,
                                      const QHash<QString, QImage>& masters) {
    // A toolbar strip over a field; the clicked kind appears in the middle.
    const QRectF strip(box.left() + 6, box.top() + 5, box.width() - 12, 20);
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(Qt::white);
    p.drawRect(strip);
    const QStringList shown{QStringLiteral("figureSB"), QStringLiteral("figureMD"),
                            QStringLiteral("figureC"), QStringLiteral("figureXfull")};
    // Four icons, 21 pixels apart and 16 wide, take 4 + 63 + 16 = 83 of the strip's 84 pixels; a
    // fifth would not fit.
    for (int i = 0; i < shown.size(); ++i)
        p.drawImage(QRectF(strip.left() + 4 + i * 21, strip.top() + 2, 16, 16),
                    masters.value(shown.at(i)));
    const QRectF field(box.left() + 6, strip.bottom() + 4, box.width() - 12,
                       box.bottom() - strip.bottom() - 9);
    p.fillRect(field, kGrass);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(field.center().x(), field.top()),
               QPointF(field.center().x(), field.bottom()));
    p.drawImage(QRectF(field.center().x() - 10, field.center().y() - 10, 20, 20),
                masters.value(QStringLiteral("figureMD")));
    p.setPen(QPen(kAccent, 1.2, Qt::DashLine));
    // Starts under the middle of the second icon (4 + 21 + 8 = 33), the same figure that appears
    // on the field. Reordering the icons means moving this line and the pointer as well.
    p.drawLine(QPointF(strip.left() + 33, strip.bottom() + 1),
               QPointF(field.center().x() - 6, field.center().y() - 9));
    paintPointer(p, QPointF(strip.left() + 29, strip.top() + 12));
}

void HelpPicturePainter::paintDragging(QPainter& p, const QRectF& box, const QImage& figure) {
    paintMouse(p, QRectF(box.left() + 6, box.top() + 8, 30, 44), MouseButton::Left);
    const QPointF start(box.left() + 52, box.center().y() + 8);
    const QPointF end(box.right() - 16, box.center().y() - 10);
    // The faded copy marks where the drag began. Opacity stays on the painter, so it is reset
    // before the path and the figure at its end are drawn.
    p.setOpacity(0.35);
    p.drawImage(QRectF(start.x() - 11, start.y() - 11, 22, 22), figure);
    p.setOpacity(1);
    p.setPen(QPen(kAccent, 1.6, Qt::DashLine, Qt::RoundCap));
    p.drawLine(start, end);
    // Drawn after the dashed line so that the figure covers its end.
    p.drawImage(QRectF(end.x() - 11, end.y() - 11, 22, 22), figure);
    paintPointer(p, end + QPointF(2, 2));
}

void HelpPicturePainter::paintTurning(QPainter& p, const QRectF& box) {
    // Mouse, slash and button stand side by side at 6, 38 and 58 pixels from the box's left;
    // paintDeleting repeats these offsets so the two rows line up.
    paintMouse(p, QRectF(box.left() + 6, box.top() + 8, 30, 44), MouseButton::Right);
    p.setFont(arial(12, true));
    p.setPen(kChromeText);
    p.drawText(QRectF(box.left() + 38, box.top(), 16, box.height()), Qt::AlignCenter,
               QStringLiteral("/"));
    p.drawImage(QRectF(box.left() + 58, box.center().y() - 13, 26, 26),
                ButtonPainter::paintRotateButton());
    p.setFont(arial(11, true));
    p.drawText(QRectF(box.left() + 46, box.bottom() - 16, 50, 14), Qt::AlignCenter,
               QStringLiteral("45°"));
}

void HelpPicturePainter::paintDeleting(QPainter& p, const QRectF& box) {
    paintMouse(p, QRectF(box.left() + 6, box.top() + 8, 30, 44), MouseButton::Middle);
    p.setFont(arial(12, true));
    p.setPen(kChromeText);
    p.drawText(QRectF(box.left() + 38, box.top(), 16, box.height()), Qt::AlignCenter,
               QStringLiteral("/"));
    p.drawImage(QRectF(box.left() + 58, box.center().y() - 13, 26, 26),
                ButtonPainter::paintDeleteButton());
}

void HelpPicturePainter::paintTools(QPainter& p, const QRectF& box) {
    const QRectF buttonBox(box.center().x() - 30, box.top() + 6, 60, 24);
    p.drawImage(buttonBox, ButtonPainter::paintToolsButton(false));
    // The three commands it opens, drawn small in a row under it.
    const qreal rowTop = buttonBox.bottom() + 7;
    // Lets a sign paint in its own full-size coordinates. The transforms act on a point in reverse
    // order: the original's corner moves to the origin, is scaled, then moves to the row. The
    // restore keeps one sign's scale from affecting the next.
    const auto drawScaled = [&](const QRectF& original, qreal left, qreal scale, auto paintSign) {
        p.save();
        p.translate(left, rowTop);
        p.scale(scale, scale);
        p.translate(-original.topLeft());
        paintSign(original);
        p.restore();
    };
    // The scales make signs of unequal size fit one row: 64 * 0.48 = 30.7, 40 * 0.6 = 24 and 180 *
    // 0.11 = 19.8 pixels wide, the last ending about 6 pixels before the box's right edge.
    drawScaled(QRectF(0, 3, 64, 27), box.left() + 5, 0.48,
               [&](const QRectF& r) { ButtonPainter::paintMirrorSign(p, r, kChrome); });
    drawScaled(QRectF(0, 4, 40, 25), box.left() + 41, 0.6,
               [&](const QRectF& r) { ButtonPainter::paintExportSign(p, r, kChrome); });
    drawScaled(QRectF(0, 0, 180, 140), box.left() + 70, 0.11,
               [&](const QRectF& r) { LogoPlaceholderPainter::paintPictureSign(p, r); });
    paintPointer(p, buttonBox.center() + QPointF(-10, 2));
}

void HelpPicturePainter::paintMouse(QPainter& p, const QRectF& box, MouseButton pressed) {
    // The buttons take the top 42 percent: about 18.5 of the 44 pixels used here.
    const qreal split = box.top() + box.height() * 0.42;
    QPainterPath body;
    body.addRoundedRect(box, box.width() / 2, box.width() / 2.2);
    p.setPen(QPen(kChrome, 1.6));
    p.setBrush(Qt::white);
    p.drawPath(body);

    p.save();
    // The highlight is a plain rectangle, and the clip gives it the rounded shoulder of the body.
    // For the middle button nothing is filled here; the wheel below takes the colour instead.
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    const qreal half = box.width() / 2;
    if (pressed == MouseButton::Left)
        p.drawRect(QRectF(box.left(), box.top(), half, split - box.top()));
    else if (pressed == MouseButton::Right)
        p.drawRect(QRectF(box.left() + half, box.top(), half, split - box.top()));
    p.restore();

    p.setPen(QPen(kChrome, 1.4));
    p.drawLine(QPointF(box.left(), split), QPointF(box.right(), split));
    p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), split));
    // Drawn last, so it covers the line between the two buttons.
    const QRectF wheel(box.center().x() - 3, box.top() + 5, 6, 11);
    p.setBrush(pressed == MouseButton::Middle ? kAccent : QColor(Qt::white));
    p.drawRoundedRect(wheel, 3, 3);
}

// The given point is the arrow's tip, at its upper left; the shape extends 11.5 pixels to the
// right and 18.5 down from there.
void HelpPicturePainter::paintPointer(QPainter& p, const QPointF& tip) {
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(0, 16));
    arrow.lineTo(tip + QPointF(4, 12.5));
    arrow.lineTo(tip + QPointF(7, 18.5));
    arrow.lineTo(tip + QPointF(9.5, 17.5));
    arrow.lineTo(tip + QPointF(6.5, 11.5));
    arrow.lineTo(tip + QPointF(11.5, 11.5));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}
