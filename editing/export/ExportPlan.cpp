#include "editing/export/ExportPlan.h"

#include "base/PixelFont.h"
#include "editing/export/AnnotationPainter.h"
#include "editing/export/ExportComposer.h"
#include "field/pictures/ParallelFor.h"
#include "field/pictures/PictureConversion.h"
#include "field/pictures/RowParallel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace {

constexpr int sideGap = 10;
constexpr int bottomGap = 45;
constexpr int exportTextTop = 30;
constexpr int dateLineGap = 8;
// Bold Arial at 95, 55 and 35 points on a 96 dpi screen. Pixel sizes keep the
// picture the same whatever screen it is made on.
constexpr int eventNamePixels = 127;
constexpr int eventLocationPixels = 73;
constexpr int captionPixels = 47;
// Titles shrink until they fit between the two logo boxes, keeping this gap
// to each, but never below these sizes; what is still too wide then is cut
// short rather than drawn over a logo.
constexpr int titleLogoGap = 40;
constexpr int smallestEventNamePixels = 64;
constexpr int smallestEventLocationPixels = 40;
// The plan's caption sits in the free corner above the legend, far enough
// from the sheet's edges that a printer's unprintable margin leaves it whole.
constexpr int printerMargin = 60;
constexpr int planCaptionPixels = 34;
constexpr int smallestPlanCaptionPixels = 20;
constexpr int planCaptionLegendGap = 24;
// Without scale marks of its own, the sheet is captioned in metres.
const QStringList metreCaptionLines{QStringLiteral("Поле 45,72 × 36,58 м"),
                                    QStringLiteral("(150 × 120 футов)"),
                                    QStringLiteral("сетка 3 м")};
// Figures have always been drawn two pixels right of and below their place.
constexpr int figureShift = 2;

QFont exportFont(int pixelSize) {
    QFont font = arialFont(pixelSize, true);
    // Texts are centred on the plain sum of their advances; kerning pairs
    // would draw them narrower than they were measured.
    font.setKerning(false);
    return font;
}

struct FittedText {
    QString text;
    QFont font;
};

// The text in the largest size from pixels down to smallest whose advance
// is at most width, elided at the smallest size when none is.
FittedText fitText(const QString& text, int pixels, int smallest, int width) {
    QFont font = exportFont(pixels);
    const int fullAdvance = QFontMetrics(font).horizontalAdvance(text);
    if (fullAdvance <= width) {
        return {text, font};
    }
    // Advances grow almost in proportion to the size; hinting may leave the
    // first guess a pixel too wide.
    int size = std::max(smallest, int(qint64(pixels) * width / fullAdvance));
    font = exportFont(size);
    while (size > smallest && QFontMetrics(font).horizontalAdvance(text) > width) {
        font = exportFont(--size);
    }
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width) {
        return {text, font};
    }
    return {metrics.elidedText(text, Qt::ElideRight, width), font};
}

ExportTextMask renderText(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const int margin = font.pixelSize() / 2;
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Filled as outlines: drawn as text, a glyph's pixels depend on what
        // the font engine drew before, and the same layout would not always
        // give the same picture.
        QPainterPath outlines;
        // The position given for a text is the top of its cell, not its baseline.
        outlines.addText(QPointF(margin, margin + metrics.ascent()), font, text);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outlines, Qt::black);
    }
    return {PictureConversion::converted(image, QImage::Format_Alpha8), margin};
}

// Text masks kept from one export to the next. Filled as outlines, a text
// in a font always gives the same mask, and a layout's titles and codes
// change seldom: rendering them, the large titles above all, is much of
// what a warm export costs.
class KeptTextMasks {
public:
    ExportTextMask get(const QString& text, const QFont& font) {
        const auto key = std::make_pair(font.key(), text);
        {
            const std::lock_guard lock(lock_);
            if (const auto kept = masks_.find(key); kept != masks_.end()) {
                return kept->second;
            }
        }
        ExportTextMask mask = renderText(text, font);
        const std::lock_guard lock(lock_);
        if (masks_.emplace(key, mask).second) {
            order_.push_back(key);
            if (order_.size() > limit) {
                masks_.erase(order_.front());
                order_.pop_front();
            }
        }
        return mask;
    }

private:
    // The eighteen codes, a few titles and the names of a well-named
    // field, with room for edits.
    static constexpr std::size_t limit = 256;
    using Key = std::pair<QString, QString>;
    std::mutex lock_;
    std::map<Key, ExportTextMask> masks_;
    std::deque<Key> order_;
};

KeptTextMasks& keptTextMasks() {
    static KeptTextMasks masks;
    return masks;
}

} // namespace

ExportPlan::ExportPlan(const ExportLayout& layout, const ExportArtwork& artwork)
    : layout_(layout), artwork_(artwork),
      fieldX_(planOrigin(QSize(artwork.fieldPlan.width(), artwork.fieldPlan.height())).x()),
      fieldY_(planOrigin(QSize(artwork.fieldPlan.width(), artwork.fieldPlan.height())).y()),
      rulers_(SheetRulerPainter::strips(
          layout.scaleMarks, QSize(artwork.fieldPlan.width(), artwork.fieldPlan.height()))) {
    if (layout_.logo) {
        const QSize fitted = ExportComposer::fittedLogoSize(*layout_.logo);
        logoRender_ = renderList_.add(*layout_.logo, ExportRenderer::notTurned, fitted.width(),
                                      fitted.height());
    }
    for (const ExportFigure& figure : layout_.figures) {
        figureRenders_.push_back(
            figure.picture
                ? std::optional(renderList_.add(*figure.picture, figure.rotationStep,
                                                ExportComposer::scaleToPlan(figure.box.width()),
                                                ExportComposer::scaleToPlan(figure.box.height())))
                : std::nullopt);
    }
}

std::vector<ExportStamp> ExportPlan::stamps() {
    std::vector<ExportStamp> out;
    addArtwork(out);
    addRulers(out);
    addTitles(out);
    addPlanCaption(out);
    for (std::size_t i = 0; i < layout_.figures.size(); ++i) {
        if (figureRenders_[i]) {
            addFigure(out, layout_.figures[i], renderList_.renders[*figureRenders_[i]].result);
        }
    }
    overlayBegin_ = out.size();
    prepareNames();
    for (std::size_t i = 0; i < layout_.figures.size(); ++i) {
        if (figureRenders_[i]) {
            addName(out, layout_.figures[i]);
        }
    }
    addAnnotations(out);
    return out;
}

void ExportPlan::addArtwork(std::vector<ExportStamp>& out) const {
    const int canvasWidth = ExportComposer::canvasSize.width();
    const int canvasHeight = ExportComposer::canvasSize.height();
    const TPNGObject& plan = artwork_.fieldPlan;
    out.push_back({&plan, nullptr, fieldX_, fieldY_});
    out.push_back({&artwork_.legend, nullptr, fieldX_ + plan.width(),
                   canvasHeight - artwork_.legend.height() - bottomGap});
    out.push_back({&artwork_.makerMark, nullptr, sideGap,
                   canvasHeight - artwork_.makerMark.height() - bottomGap});
    if (logoRender_) {
        const TPNGObject* logo = &renderList_.renders[*logoRender_].result;
        // Centred in each corner's square box.
        const int inBoxX = (ExportComposer::logoSize - logo->width()) / 2;
        const int inBoxY = (ExportComposer::logoSize - logo->height()) / 2;
        out.push_back({logo, nullptr, sideGap + inBoxX, sideGap + inBoxY});
        out.push_back({logo, nullptr, canvasWidth - ExportComposer::logoSize - sideGap + inBoxX,
                       sideGap + inBoxY});
    }
}

void ExportPlan::addRulers(std::vector<ExportStamp>& out) const {
    for (const SheetRulerPainter::Strip& strip : rulers_) {
        out.push_back(
            {nullptr, &strip.mask, fieldX_ + strip.onPlan.x(), fieldY_ + strip.onPlan.y()});
    }
}

void ExportPlan::addTitles(std::vector<ExportStamp>& out) {
    const int middle = ExportComposer::canvasSize.width() / 2;
    const int logoInnerEdge = sideGap + ExportComposer::logoSize;
    const int titleWidth = ExportComposer::canvasSize.width() - 2 * (logoInnerEdge + titleLogoGap);
    const FittedText name =
        fitText(layout_.eventName, eventNamePixels, smallestEventNamePixels, titleWidth);
    if (!name.text.isEmpty()) {
        const int width = QFontMetrics(name.font).horizontalAdvance(name.text);
        out.push_back(textStamp(name.text, name.font, middle - width / 2, exportTextTop));
    }
    const FittedText location = fitText(layout_.eventLocation, eventLocationPixels,
                                        smallestEventLocationPixels, titleWidth);
    if (!location.text.isEmpty()) {
        // Under the whole of the name's line, descenders included, in the
        // size the name is drawn in. Accents over capitals (Ё, Й) reach into
        // the date line's leading, hence the gap; any more would put the
        // date line's descenders on the field plan.
        const int nameHeight = QFontMetrics(name.font).height();
        const int width = QFontMetrics(location.font).horizontalAdvance(location.text);
        out.push_back(textStamp(location.text, location.font, middle - width / 2,
                                exportTextTop + nameHeight + dateLineGap));
    }
}

void ExportPlan::addPlanCaption(std::vector<ExportStamp>& out) {
    const QStringList& planCaptionLines =
        layout_.scaleMarks.caption.isEmpty() ? metreCaptionLines : layout_.scaleMarks.caption;
    const int left = fieldX_ + artwork_.fieldPlan.width();
    const int width = ExportComposer::canvasSize.width() - printerMargin - left;
    int pixels = planCaptionPixels;
    for (const QString& line : planCaptionLines) {
        pixels = std::min(
            pixels,
            fitText(line, planCaptionPixels, smallestPlanCaptionPixels, width).font.pixelSize());
    }
    const QFont font = exportFont(pixels);
    const int lineHeight = QFontMetrics(font).height();
    const int legendTop =
        ExportComposer::canvasSize.height() - artwork_.legend.height() - bottomGap;
    int top = legendTop - planCaptionLegendGap - lineHeight * int(planCaptionLines.size());
    for (const QString& line : planCaptionLines) {
        const FittedText fitted = fitText(line, pixels, pixels, width);
        out.push_back(textStamp(fitted.text, font, left, top));
        top += lineHeight;
    }
}

QPoint ExportPlan::planOrigin(QSize planSize) {
    return {ExportComposer::canvasSize.width() / 2 - planSize.width() / 2,
            ExportComposer::canvasSize.height() - planSize.height()};
}

QPointF ExportPlan::fieldOrigin(QSize planSize) {
    return QPointF(planOrigin(planSize)) + fieldOriginOnPlan();
}

QPointF ExportPlan::fieldOriginOnPlan() {
    return {figureShift, figureShift};
}

QRect ExportPlan::figureBoxOnPlan(const ExportFigure& figure) {
    return {ExportComposer::scaleToPlan(figure.box.left()) + figureShift,
            ExportComposer::scaleToPlan(figure.box.top()) + figureShift,
            ExportComposer::scaleToPlan(figure.box.width()),
            ExportComposer::scaleToPlan(figure.box.height())};
}

QRect ExportPlan::codeCell(const QString& caption, const QRect& box) {
    const QFontMetrics metrics(exportFont(captionPixels));
    const int textWidth = metrics.horizontalAdvance(caption);
    return {box.x() + box.width() / 2 - textWidth / 2, box.y() + box.height(), textWidth,
            metrics.height()};
}

void ExportPlan::addFigure(std::vector<ExportStamp>& out, const ExportFigure& figure,
                           const TPNGObject& picture) {
    const QRect onPlan = figureBoxOnPlan(figure);
    const QRect box(fieldX_ + onPlan.x(), fieldY_ + onPlan.y(), picture.width(), picture.height());
    out.push_back({&picture, nullptr, box.x(), box.y()});
    if (figure.caption.isEmpty()) {
        return;
    }
    const QRect cell = codeCell(figure.caption, box);
    out.push_back(textStamp(figure.caption, exportFont(captionPixels), cell.x(), cell.y()));
}

void ExportPlan::addName(std::vector<ExportStamp>& out, const ExportFigure& figure) {
    if (figure.name.isEmpty()) {
        return;
    }
    const QRect cell = nameCell(figure);
    out.push_back(textStamp(figure.name, labelFont(), fieldX_ + cell.x(), fieldY_ + cell.y()));
}

void ExportPlan::prepareNames() {
    const QFont font = labelFont();
    std::vector<QString> missing;
    for (std::size_t i = 0; i < layout_.figures.size(); ++i) {
        const QString& name = layout_.figures[i].name;
        if (figureRenders_[i] && !name.isEmpty() &&
            texts_.find({font.pixelSize(), name}) == texts_.end()) {
            texts_.emplace(std::make_pair(font.pixelSize(), name), ExportTextMask{});
            missing.push_back(name);
        }
    }
    // Names are as many as the bunkers and seldom alike: rendered on every
    // core, not one after another.
    std::vector<ExportTextMask> masks(missing.size());
    parallelFor(int(missing.size()), 0, [&](int index, bool) {
        masks[std::size_t(index)] = keptTextMasks().get(missing[std::size_t(index)], font);
    });
    for (std::size_t i = 0; i < missing.size(); ++i) {
        texts_[{font.pixelSize(), missing[i]}] = std::move(masks[i]);
    }
}

QRect ExportPlan::nameCell(const ExportFigure& figure) {
    const QRect box = figureBoxOnPlan(figure);
    const QFontMetrics metrics(labelFont());
    if (figure.caption.isEmpty()) {
        return codeCell(figure.name, box);
    }
    // So that the code stays where a sheet without names has it.
    const QRect code = codeCell(figure.caption, box);
    return {code.x() + code.width() + metrics.horizontalAdvance(QLatin1Char(' ')), code.y(),
            metrics.horizontalAdvance(figure.name), code.height()};
}

QFont ExportPlan::labelFont() {
    return exportFont(captionPixels);
}

void ExportPlan::addAnnotations(std::vector<ExportStamp>& out) {
    if (layout_.annotations.empty()) {
        return;
    }
    AnnotationPainter painter(
        fieldOrigin(QSize(artwork_.fieldPlan.width(), artwork_.fieldPlan.height())),
        double(ExportComposer::exportScale), true);
    QRectF reach;
    std::vector<QRectF> reaches;
    reaches.reserve(layout_.annotations.size());
    for (const Annotation& annotation : layout_.annotations) {
        reaches.push_back(painter.reach(annotation));
        reach |= reaches.back();
    }
    const QRect area =
        reach.toAlignedRect().intersected(QRect(QPoint(0, 0), ExportComposer::canvasSize));
    if (area.isEmpty()) {
        return;
    }
    painter.prepareNotes(layout_.annotations);
    QImage layer = PictureConversion::allocated(area.size(), QImage::Format_ARGB32_Premultiplied);
    uchar* const bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    // Each band paints what crosses it into its own rows: a thousand lanes
    // over the whole plan are mostly the passing of pixels.
    runRowsInParallel(area.height(), area.width(), 0, [&](int firstRow, int endRow) {
        QImage band(bits + qsizetype(firstRow) * stride, area.width(), endRow - firstRow, stride,
                    QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        const QRectF onCanvas(area.left(), area.top() + firstRow, area.width(), endRow - firstRow);
        QPainter bandPainter(&band);
        bandPainter.translate(-onCanvas.topLeft());
        for (std::size_t i = 0; i < reaches.size(); ++i) {
            if (reaches[i].intersects(onCanvas)) {
                painter.paint(bandPainter, layout_.annotations[i]);
            }
        }
    });
    annotationLayer_ = TPNGObject::fromQImage(layer);
    out.push_back({&annotationLayer_, nullptr, area.x(), area.y()});
}

ExportStamp ExportPlan::textStamp(const QString& text, const QFont& font, int cellX, int cellY) {
    const ExportTextMask& mask = keepText(text, font);
    return {nullptr, &mask, cellX - mask.margin, cellY - mask.margin};
}

const ExportTextMask& ExportPlan::keepText(const QString& text, const QFont& font) {
    const auto key = std::make_pair(font.pixelSize(), text);
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        found = texts_.emplace(key, keptTextMasks().get(text, font)).first;
    }
    return found->second;
}
