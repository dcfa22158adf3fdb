/*
 * Keeps a ruler's marks, unit text and pointer position, and draws them on demand. The setters
 * store the new value and schedule a repaint; painting then works from that stored state alone.
 * New marks repaint the whole widget, while a pointer move invalidates just the strips it leaves
 * and enters, so painting is written to cope with a narrow exposed area.
 */
#include "field/TFieldRuler.h"

#include "base/PixelFont.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

const QColor kBackground(244, 244, 242);
const QColor kInk(58, 58, 58);
const QColor kBorder(176, 176, 176);
const QColor kPointer(28, 92, 204);

// Rounds down rather than toward zero: a mark at -0.5 goes to pixel -1, just off the ruler, where
// a plain cast would put it on pixel 0.
int pixelOf(double position) {
    return static_cast<int>(std::floor(position));
}

} // namespace

TFieldRuler::TFieldRuler(Edge edge, QWidget* parent)
    : QWidget(parent), edge_(edge), font_(labelFont()) {
    // Qt no longer erases the background first, so paintEvent must fill the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QFont TFieldRuler::labelFont() {
    return arialFont(10);
}

QColor TFieldRuler::background() {
    return kBackground;
}

QColor TFieldRuler::ink() {
    return kInk;
}

void TFieldRuler::setTicks(std::vector<RulerTick> ticks) {
    ticks_ = std::move(ticks);
    update();
}

void TFieldRuler::setUnit(const QString& unit) {
    if (unit != unit_) {
        unit_ = unit;
        update();
    }
}

QRect TFieldRuler::pointerStrip(int position) const {
    return edge_ == Edge::top ? QRect(position, 0, 1, height()) : QRect(0, position, width(), 1);
}

void TFieldRuler::setPointer(std::optional<int> position) {
    if (position == pointer_ || edge_ == Edge::corner) {
        return;
    }
    // The old strip has to be invalidated before pointer_ is overwritten, or the old mark would
    // stay on screen.
    if (pointer_) {
        update(pointerStrip(*pointer_));
    }
    pointer_ = position;
    if (pointer_) {
        update(pointerStrip(*pointer_));
    }
}

void TFieldRuler::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), kBackground);
    painter.setPen(kBorder);
    if (edge_ != Edge::left) {
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    if (edge_ != Edge::top) {
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    painter.setFont(font_);
    painter.setPen(kInk);
    if (edge_ == Edge::corner) {
        painter.drawText(rect().adjusted(0, 0, -1, -1), Qt::AlignCenter, unit_);
        return;
    }
    paintTicks(painter, event->rect());
    // Drawn last so that the pointer's mark lies over the ticks and labels.
    if (pointer_) {
        painter.fillRect(pointerStrip(*pointer_), kPointer);
    }
}

void TFieldRuler::paintTicks(QPainter& painter, const QRect& exposed) const {
    const QFontMetrics metrics(font_);
    const bool top = edge_ == Edge::top;
    // Labels reach half their width (or height) past their mark: a repaint
    // of a strip, as the pointer's mark moves, draws only the marks whose
    // labels reach into it. Laying out a label costs more than the rest.
    const int reach =
        (top ? metrics.horizontalAdvance(QStringLiteral("−888")) : metrics.height()) / 2 + 1;
    // A strip exposed at 100 alone gives left and right both 100, so marks from 100 - reach to 100
    // + reach are drawn.
    const int from = (top ? exposed.left() : exposed.top()) - reach;
    const int to = (top ? exposed.right() : exposed.bottom()) + reach;
    for (const RulerTick& tick : ticks_) {
        const int at = pixelOf(tick.position);
        if (at < from || at > to) {
            continue;
        }
        const int length = tick.kind == RulerTick::Kind::labelled ? labelledLength
                           : tick.kind == RulerTick::Kind::middle ? middleLength
                                                                  : minorLength;
        if (top) {
            painter.fillRect(QRect(at, height() - 1 - length, 1, length), kInk);
        } else {
            painter.fillRect(QRect(width() - 1 - length, at, length, 1), kInk);
        }
        if (tick.label.isEmpty()) {
            continue;
        }
        const int labelWidth = metrics.horizontalAdvance(tick.label);
        if (top) {
            // At a height of 20 the baseline is 11, just above a labelled mark, which fills rows
            // 12 to 18 over the border in row 19.
            const int baseline = height() - labelledLength - 2;
            painter.drawText(QPoint(at - labelWidth / 2, baseline), tick.label);
        } else {
            const int right = width() - 1 - labelledLength - 2;
            // Centres the text on the mark: with ascent 10 and descent 2 the baseline is at + 4,
            // and the text spans at - 6 to at + 6.
            const int baseline = at + (metrics.ascent() - metrics.descent()) / 2;
            painter.drawText(QPoint(right - labelWidth, baseline), tick.label);
        }
    }
}
