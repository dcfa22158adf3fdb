#include "editing/export/ExportPlan.h"

#include "base/PixelFont.h"
#include "editing/export/ExportComposer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int sideGap = 10;
constexpr int bottomGap = 45;
constexpr int exportTextTop = 30;
// Bold Arial at 95, 55 and 35 points on a 96 dpi screen. Pixel sizes keep the
// picture the same whatever screen it is made on.
constexpr int eventNamePixels = 127;
constexpr int eventLocationPixels = 73;
constexpr int captionPixels = 47;
// Figures have always been drawn two pixels right of and below their place.
constexpr int figureShift = 2;

QFont exportFont(int pixelSize) {
    QFont font = arialFont(pixelSize, true);
    // Texts are centred on the plain sum of their advances; kerning pairs
    // would draw them narrower than they were measured.
    font.setKerning(false);
    return font;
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
    return {image.convertToFormat(QImage::Format_Alpha8), margin};
}

} // namespace

ExportPlan::ExportPlan(const ExportLayout& layout, const ExportArtwork& artwork)
    : layout_(layout), artwork_(artwork),
      fieldX_(ExportComposer::canvasSize.width() / 2 - artwork.fieldPlan.width() / 2),
      fieldY_(ExportComposer::canvasSize.height() - artwork.fieldPlan.height()) {
    if (layout_.logo) {
        logoRender_ = renderList_.add(*layout_.logo, ExportRenderer::notTurned,
                                      ExportComposer::logoSize, ExportComposer::logoSize);
    }
    for (const ExportFigure& figure : layout_.figures) {
        figureRenders_.push_back(figure.picture ? std::optional(renderList_.add(
                                                      *figure.picture, figure.rotationStep,
                                                      ExportComposer::scaleToPlan(figure.width),
                                                      ExportComposer::scaleToPlan(figure.height)))
                                                : std::nullopt);
    }
}

std::vector<ExportStamp> ExportPlan::stamps() {
    std::vector<ExportStamp> out;
    addArtwork(out);
    addTitles(out);
    for (std::size_t i = 0; i < layout_.figures.size(); ++i) {
        if (figureRenders_[i]) {
            addFigure(out, layout_.figures[i], renderList_.renders[*figureRenders_[i]].result);
        }
    }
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
        out.push_back({logo, nullptr, sideGap, sideGap});
        out.push_back({logo, nullptr, canvasWidth - ExportComposer::logoSize - sideGap, sideGap});
    }
}

void ExportPlan::addTitles(std::vector<ExportStamp>& out) {
    const int middle = ExportComposer::canvasSize.width() / 2;
    const QFont nameFont = exportFont(eventNamePixels);
    const QFont locationFont = exportFont(eventLocationPixels);
    if (!layout_.eventName.isEmpty()) {
        const int width = QFontMetrics(nameFont).horizontalAdvance(layout_.eventName);
        out.push_back(textStamp(layout_.eventName, nameFont, middle - width / 2, exportTextTop));
    }
    if (!layout_.eventLocation.isEmpty()) {
        const QFontMetrics metrics(locationFont);
        // The name's height, measured in the smaller font: that is where
        // the date line has always been placed.
        const int nameHeight = metrics.height();
        out.push_back(textStamp(layout_.eventLocation, locationFont,
                                middle - metrics.horizontalAdvance(layout_.eventLocation) / 2,
                                nameHeight + 2 * exportTextTop));
    }
}

void ExportPlan::addFigure(std::vector<ExportStamp>& out, const ExportFigure& figure,
                           const TPNGObject& picture) {
    const int x =
        fieldX_ + ExportComposer::scaleToPlan(figure.left + layout_.scrollX) + figureShift;
    const int y = fieldY_ + ExportComposer::scaleToPlan(figure.top + layout_.scrollY) + figureShift;
    out.push_back({&picture, nullptr, x, y});
    if (figure.caption.isEmpty()) {
        return;
    }
    const QFont font = exportFont(captionPixels);
    const int textWidth = QFontMetrics(font).horizontalAdvance(figure.caption);
    out.push_back(textStamp(figure.caption, font, x + picture.width() / 2 - textWidth / 2,
                            y + picture.height()));
}

ExportStamp ExportPlan::textStamp(const QString& text, const QFont& font, int cellX, int cellY) {
    const ExportTextMask& mask = keepText(text, font);
    return {nullptr, &mask, cellX - mask.margin, cellY - mask.margin};
}

// Rendered afresh every export, here on the calling thread and in drawing
// order: how Qt antialiases the large titles depends on the texts the
// thread drew before (after an export with figure codes the name comes
// out a shade different), so masks kept from an earlier export, or made
// on another thread, would change the picture.
const ExportTextMask& ExportPlan::keepText(const QString& text, const QFont& font) {
    const auto key = std::make_pair(font.pixelSize(), text);
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        found = texts_.emplace(key, renderText(text, font)).first;
    }
    return found->second;
}
