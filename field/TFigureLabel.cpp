#include "field/TFigureLabel.h"

#include "base/PixelFont.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

// How a label draws its text wherever it is not shown pixel for pixel: in
// its box, as a label sized to its text shows it. A glyph reaching past the
// advance of its text ("X" does by a pixel) is cut at the box.
void drawText(QPainter& painter, QSize box, const QString& text, bool onWhite) {
    static const QFont font = TFigureLabel::labelFont();
    const QRect inside(QPoint(0, 0), box);
    if (onWhite) {
        painter.fillRect(inside, Qt::white);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop, text);
}

QImage drawnText(QSize box, const QString& text, bool onWhite) {
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawText(painter, box, text, onWhite);
    return image;
}

// The text drawn once, straight on the field (black, the glyphs' coverage
// as alpha) and on white. Blended as pictures they give the pixels drawing
// the text gives, at a fraction of the cost: a group of hundreds repaints
// every label at every step of a drag.
struct DrawnLabel {
    QSize box;
    QImage onField;
    QImage onWhite;
};

// Glyphs are blended in a way of the font's own choosing (some fonts
// correct for gamma): the pictures stand in for the text only where they
// were found to give its very pixels, tried over many colours at once.
bool blendsAsText(const QImage& onField, const QString& text) {
    QImage probe(onField.size(), QImage::Format_RGB32);
    for (int y = 0; y < probe.height(); ++y) {
        for (int x = 0; x < probe.width(); ++x) {
            const quint32 mixed = quint32(x) * 2654435761u ^ (quint32(y) * 40503u + 0x9E3779B9u);
            probe.setPixel(x, y, mixed | 0xFF000000u);
        }
    }
    QImage asText = probe;
    QImage asPicture = probe;
    {
        QPainter painter(&asText);
        drawText(painter, onField.size(), text, false);
    }
    {
        QPainter painter(&asPicture);
        painter.drawImage(QPointF(0, 0), onField);
    }
    return asText == asPicture;
}

// Labels name the kinds: a handful of texts shared by hundreds of figures,
// each measured and drawn once rather than at every figure placed.
const DrawnLabel& drawnLabel(const QString& text) {
    static QHash<QString, DrawnLabel> known;
    auto found = known.constFind(text);
    if (found == known.constEnd()) {
        if (known.size() >= 256) {
            known.clear();
        }
        const QFontMetrics metrics(TFigureLabel::labelFont());
        DrawnLabel drawn{QSize(metrics.horizontalAdvance(text), metrics.height()), {}, {}};
        if (!drawn.box.isEmpty()) {
            const QImage onField = drawnText(drawn.box, text, false);
            if (blendsAsText(onField, text)) {
                drawn.onField = onField;
                drawn.onWhite = drawnText(drawn.box, text, true);
            }
        }
        found = known.insert(text, drawn);
    }
    return *found;
}

} // namespace

TFigureLabel::TFigureLabel(TFieldView* area) : TFieldControl(area) {
    setAcceptedMouseButtons(Qt::NoButton);
    setText(QString());
}

QFont TFigureLabel::labelFont() {
    return arialFont(20, true);
}

void TFigureLabel::setText(const QString& text) {
    const DrawnLabel& drawn = drawnLabel(text);
    text_ = text;
    onField_ = drawn.onField;
    onWhite_ = drawn.onWhite;
    setWidth(drawn.box.width());
    setHeight(drawn.box.height());
    update();
}

void TFigureLabel::setTransparent(bool value) {
    transparent_ = value;
    update();
}

void TFigureLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // Shown pixel for pixel, the text drawn beforehand gives the very pixels
    // drawing it afresh gives. Zoomed, or on a screen of more pixels than
    // the field has, the glyphs are drawn for what the screen shows.
    const QTransform& onScreen = painter->worldTransform();
    const bool wholePixels =
        onScreen.type() <= QTransform::TxTranslate && onScreen.dx() == std::round(onScreen.dx()) &&
        onScreen.dy() == std::round(onScreen.dy()) && painter->device()->devicePixelRatio() == 1.0;
    if (wholePixels && !onField_.isNull()) {
        painter->drawImage(QPointF(0, 0), transparent_ ? onField_ : onWhite_);
        return;
    }
    drawText(*painter, QSize(width(), height()), text_, !transparent_);
}
