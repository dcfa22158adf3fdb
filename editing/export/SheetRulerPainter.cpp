/*
 * Draws the rulers beside the playing area as two coverage masks in pixels of the full-size plan:
 * a strip along the top and one down the left side. strips turns away marks without rulers and
 * empty plans, then asks the one KeptStrips of the process. That calls drawStrips only when the
 * marks or the plan's size differ from the last time. drawStrips scales the marks to the plan and
 * paints each strip through coverage.
 */
#include "editing/export/SheetRulerPainter.h"

#include "base/PixelFont.h"
#include "base/RulerTicks.h"
#include "field/pictures/PictureConversion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <tuple>

namespace {

constexpr double tickWidth = 3;
// From the playing area's edge to a mark's start, and from a mark's end to
// its label.
constexpr double edgeGap = 2;
constexpr double labelGap = 8;

QFont labelFont() {
    QFont font = arialFont(SheetRulerPainter::labelPixels, true);
    // Without kerning, a label's width is the plain sum of its glyphs' advances.
    font.setKerning(false);
    return font;
}

// There is no default case, so a compiler can warn when a new kind is added; minor leaves the
// switch and takes the length at the end.
double lengthOf(RulerTick::Kind kind) {
    switch (kind) {
    case RulerTick::Kind::labelled:
        return SheetRulerPainter::labelledLength;
    case RulerTick::Kind::middle:
        return SheetRulerPainter::middleLength;
    case RulerTick::Kind::minor:
        break;
    }
    return SheetRulerPainter::minorLength;
}

// Coverage of what painting puts on an image of size, as the text masks:
// filled outlines, so that the same marks always give the same pixels.
ExportTextMask coverage(QSize size, const std::function<void(QPainter&)>& paint) {
    // Painted in colour and then reduced to alpha, so the black of the brush does not matter, only
    // how much of each pixel is covered. The painter's scope closes before the image is converted.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        paint(painter);
    }
    return {PictureConversion::converted(image, QImage::Format_Alpha8), 0};
}

struct Scaled {
    RulerScale along;
    RulerScale across;
};

// The marks' scales in pixels of the full-size plan.
Scaled onPlan(const SheetScaleMarks& marks, QSize planSize) {
    // Plan pixels per field pixel: a plan 2000 wide over a field of 1000 gives 2. The cast keeps
    // the fraction that whole division would lose. Each direction has its own factor.
    const double sx = double(planSize.width()) / marks.fieldSize.width();
    const double sy = double(planSize.height()) / marks.fieldSize.height();
    return {marks.along.viewed(sx, 0), marks.across.viewed(sy, 0)};
}

std::vector<SheetRulerPainter::Strip> drawStrips(const SheetScaleMarks& marks, QSize planSize) {
    const Scaled scaled = onPlan(marks, planSize);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // The first position of each scale is the edge of the playing area, so these two are also the
    // room the left and top strips have.
    const double areaLeft = scaled.along.first;
    const double areaTop = scaled.across.first;
    const auto ticksOf = [&](const RulerScale& scale) {
        return RulerTicks::marks(scale, marks.labelStepTenths, marks.minorStepTenths, scale.first,
                                 scale.last);
    };
    // Adds the label as an outline, which coverage's brush fills; the point is the left end of the
    // baseline.
    const auto text = [&](QPainter& painter, const QString& label, QPointF baselineStart) {
        QPainterPath path;
        path.addText(baselineStart, font, label);
        painter.drawPath(path);
    };

    std::vector<SheetRulerPainter::Strip> strips;
    // Rounded down, so that the strip stops short of the playing area: with areaTop at 40.6 it is
    // 40 pixels high.
    const int top = int(std::floor(areaTop));
    strips.push_back(
        {coverage(QSize(planSize.width(), top),
                  [&](QPainter& painter) {
                      const double edge = areaTop - edgeGap;
                      for (const RulerTick& tick : ticksOf(scaled.along)) {
                          const double length = lengthOf(tick.kind);
                          // Centred on the position and growing upwards from the edge: at 100 a
                          // mark 3 wide covers 98.5 to 101.5, with antialiasing sharing out the
                          // half pixels.
                          painter.drawRect(QRectF(tick.position - tickWidth / 2, edge - length,
                                                  tickWidth, length));
                          if (!tick.label.isEmpty()) {
                              const double width = metrics.horizontalAdvance(tick.label);
                              // Centred over its mark; the baseline is raised by the descent as
                              // well, so that the gap is kept below the lowest part of the
                              // letters.
                              text(painter, tick.label,
                                   QPointF(tick.position - width / 2,
                                           edge - length - labelGap - metrics.descent()));
                          }
                      }
                      // The unit, in the corner where the strips meet.
                      const QString unit = marks.along.unit;
                      const double width = metrics.horizontalAdvance(unit);
                      // Centres the text by its ascent and descent: with areaTop 40, ascent 20 and
                      // descent 6 the baseline is at 27, so the text spans 7 to 33 and leaves 7 on
                      // either side.
                      text(painter, unit,
                           QPointF((areaLeft - width) / 2,
                                   (areaTop + metrics.ascent() - metrics.descent()) / 2));
                  }),
         QPoint(0, 0)});
    // The whole height: a label level with a sideline reaches up into the
    // corner, where the top strip draws only the unit.
    const int left = int(std::floor(areaLeft));
    strips.push_back(
        {coverage(QSize(left, planSize.height()),
                  [&](QPainter& painter) {
                      const double edge = areaLeft - edgeGap;
                      for (const RulerTick& tick : ticksOf(scaled.across)) {
                          const double length = lengthOf(tick.kind);
                          // The same mark turned: it grows leftwards from the edge, centred on its
                          // height.
                          painter.drawRect(QRectF(edge - length, tick.position - tickWidth / 2,
                                                  length, tickWidth));
                          if (!tick.label.isEmpty()) {
                              const double width = metrics.horizontalAdvance(tick.label);
                              // Set by its right end, so labels of different widths all stop at
                              // the same gap from their marks; the baseline is lowered by half of
                              // ascent less descent to centre the text on the mark.
                              text(painter, tick.label,
                                   QPointF(edge - length - labelGap - width,
                                           tick.position +
                                               (metrics.ascent() - metrics.descent()) / 2));
                          }
                      }
                  }),
         QPoint(0, 0)});
    return strips;
}

// The strips of the marks drawn last; a layout is exported again and again
// in the same unit.
class KeptStrips {
public:
    std::vector<SheetRulerPainter::Strip> get(const SheetScaleMarks& marks, QSize planSize) {
        // Must hold every value the drawing depends on: with one left out, a change in it would
        // bring back the strips of the earlier marks.
        const Key key{
            marks.along.unit,           marks.along.zero,         marks.along.pixelsPerUnit,
            marks.along.first,          marks.along.last,         marks.across.zero,
            marks.across.pixelsPerUnit, marks.across.first,       marks.across.last,
            marks.fieldSize.width(),    marks.fieldSize.height(), marks.labelStepTenths,
            marks.minorStepTenths,      planSize.width(),         planSize.height()};
        // Held while drawing too, so threads asking for the same marks at once draw them a single
        // time and the others wait.
        const std::lock_guard lock(lock_);
        if (!kept_ || key_ != key) {
            // The key is set after the drawing: if that throws, the old key still matches the old
            // strips.
            kept_ = drawStrips(marks, planSize);
            key_ = key;
        }
        // Returned as a copy made under the lock, so a later redraw cannot change what the caller
        // holds.
        return *kept_;
    }

private:
    using Key = std::tuple<QString, double, double, double, double, double, double, double, double,
                           int, int, int, int, int, int>;
    std::mutex lock_;
    Key key_;
    std::optional<std::vector<SheetRulerPainter::Strip>> kept_;
};

} // namespace

std::vector<SheetRulerPainter::Strip> SheetRulerPainter::strips(const SheetScaleMarks& marks,
                                                                QSize planSize) {
    if (!marks.hasRulers() || planSize.isEmpty()) {
        return {};
    }
    static KeptStrips kept;
    return kept.get(marks, planSize);
}
