#include "editing/export/ExportComposer.h"

#include "base/AppError.h"
#include "base/PixelFont.h"
#include "editing/export/BandPipeline.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/ExportRenderer.h"
#include "editing/export/HugePageBuffer.h"
#include "editing/export/JpegEncoder.h"
#include "field/pictures/ParallelFor.h"
#include "field/pictures/RowParallel.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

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

// A text rendered once as coverage and stamped in black wherever it goes.
// The mask reaches margin pixels past the text cell on every side, where
// glyphs may overhang their advance.
struct TextMask {
    QImage coverage; // Format_Alpha8
    int margin = 0;
};

TextMask renderText(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const int margin = font.pixelSize() / 2;
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The position given for a text is the top of its cell, not its baseline.
        painter.drawText(QPoint(margin, margin + metrics.ascent()), text);
    }
    return {image.convertToFormat(QImage::Format_Alpha8), margin};
}

// The canvas as raw rows, so that threads drawing different rows never touch
// the QImage object itself; or one band of them, firstRow at bits.
struct CanvasRows {
    uchar* bits;
    qsizetype stride;
    int width;
    int firstRow = 0;

    uchar* row(int y) const { return bits + qsizetype(y - firstRow) * stride; }
};

inline quint8 mix(int over, int under, int alpha) {
    return quint8((over * alpha + under * (255 - alpha) + 127) / 255);
}

// The end of the run of alpha values equal to value that starts at from,
// eight at a time: the field plan alone has 8.6 million opaque pixels and
// the figures' corners as many clear ones.
int runEnd(const quint8* alpha, int from, int count, quint8 value) {
    const quint64 pattern = 0x0101010101010101ULL * value;
    int i = from;
    for (; i + 8 <= count; i += 8) {
        quint64 eight;
        std::memcpy(&eight, alpha + i, 8);
        if (const quint64 differing = qFromLittleEndian(eight) ^ pattern) {
            return i + qCountTrailingZeroBits(differing) / 8;
        }
    }
    while (i < count && alpha[i] == value) {
        ++i;
    }
    return i;
}

// Opaque stretches are copied in one go and clear ones skipped.
void blendPictureRow(uchar* out, const quint8* colour, const quint8* alpha, int count) {
    if (!alpha) {
        std::memcpy(out, colour, std::size_t(count) * 3);
        return;
    }
    for (int i = 0; i < count;) {
        if (alpha[i] == 255) {
            const int end = runEnd(alpha, i, count, 255);
            std::memcpy(out + 3 * i, colour + 3 * i, std::size_t(end - i) * 3);
            i = end;
        } else if (alpha[i] == 0) {
            i = runEnd(alpha, i, count, 0);
        } else {
            for (int c = 0; c < 3; ++c) {
                out[3 * i + c] = mix(colour[3 * i + c], out[3 * i + c], alpha[i]);
            }
            ++i;
        }
    }
}

// A text mask is mostly margin and the gaps between strokes.
void darkenRow(uchar* out, const uchar* coverage, int count) {
    for (int i = 0; i < count;) {
        if (coverage[i] == 0) {
            i = runEnd(coverage, i, count, 0);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            out[3 * i + c] = mix(0, out[3 * i + c], coverage[i]);
        }
        ++i;
    }
}

// One thing to put on the canvas, in drawing order: a picture blended by its
// alpha, or a text mask drawn in black. (x, y) is the top-left of the
// picture or of the mask.
struct Stamp {
    const TPNGObject* picture = nullptr;
    const TextMask* text = nullptr;
    int x = 0;
    int y = 0;

    int width() const { return picture ? picture->width() : text->coverage.width(); }
    int height() const { return picture ? picture->height() : text->coverage.height(); }
    bool covers(int row) const { return row >= y && row < y + height(); }

    void drawRow(const CanvasRows& canvas, int row) const {
        const int first = std::max(x, 0);
        const int end = std::min(x + width(), canvas.width);
        if (first >= end) {
            return;
        }
        uchar* out = canvas.row(row) + 3 * first;
        const int from = first - x;
        if (picture) {
            const quint8* alpha = picture->alphaScanline(row - y);
            blendPictureRow(out, picture->scanline(row - y) + 3 * from,
                            alpha ? alpha + from : nullptr, end - first);
        } else {
            darkenRow(out, text->coverage.constScanLine(row - y) + from, end - first);
        }
    }
};

// Each row is whitened and finished while it is still in the cache, instead
// of passing over the whole 36 MB once per layer.
void drawBand(const CanvasRows& canvas, const std::vector<Stamp>& stamps, int firstRow,
              int endRow) {
    std::vector<const Stamp*> inBand;
    for (const Stamp& stamp : stamps) {
        if (stamp.y < endRow && stamp.y + stamp.height() > firstRow) {
            inBand.push_back(&stamp);
        }
    }
    for (int row = firstRow; row < endRow; ++row) {
        std::memset(canvas.row(row), 0xFF, std::size_t(canvas.width) * 3);
        for (const Stamp* stamp : inBand) {
            if (stamp->covers(row)) {
                stamp->drawRow(canvas, row);
            }
        }
    }
}

// The distinct source pictures of a layout. Copies of one picture share its
// storage and are found by address; pictures with equal pixels in storage of
// their own are found by comparing them, so that they share renders too.
class SourceList {
public:
    std::size_t add(const TPNGObject& picture) {
        const ExportRenderKey storage = ExportRenderer::keyFor(picture, 0, 0, 0);
        if (!ExportRenderer::isEmpty(storage)) {
            if (const auto known = byStorage.find(storage); known != byStorage.end()) {
                return known->second;
            }
        }
        const std::size_t index = findEqual(picture);
        if (!ExportRenderer::isEmpty(storage)) {
            byStorage.emplace(storage, index);
        }
        return index;
    }

    const TPNGObject& operator[](std::size_t index) const { return *pictures[index]; }

private:
    std::size_t findEqual(const TPNGObject& picture) {
        const Shape shape{picture.width(), picture.height(), int(picture.colorType()),
                          picture.bitDepth()};
        std::vector<std::size_t>& candidates = byShape[shape];
        for (const std::size_t index : candidates) {
            if (*pictures[index] == picture) {
                return index;
            }
        }
        candidates.push_back(pictures.size());
        pictures.push_back(&picture);
        return pictures.size() - 1;
    }

    using Shape = std::tuple<int, int, int, int>;
    std::vector<const TPNGObject*> pictures;
    std::map<ExportRenderKey, std::size_t> byStorage;
    std::map<Shape, std::vector<std::size_t>> byShape;
};

// A picture made before drawing: a figure turned and scaled, or the logo
// (not turned) only scaled.
struct Render {
    std::size_t source = 0;
    ExportRenderKey key;
    TPNGObject result;
};

// Figures of one kind, step and box give the same picture: each such set is
// rendered once.
class RenderList {
public:
    // Returns the index of the render that draws the picture.
    std::size_t add(const TPNGObject& picture, int step, int width, int height) {
        const std::size_t source = sources.add(picture);
        const ExportRenderKey key = ExportRenderer::keyFor(sources[source], step, width, height);
        const auto [known, isNew] =
            byKey.emplace(std::make_tuple(source, step, width, height), renders.size());
        if (isNew) {
            renders.push_back({source, key, {}});
        }
        return known->second;
    }

    SourceList sources;
    std::vector<Render> renders;

private:
    std::map<std::tuple<std::size_t, int, int, int>, std::size_t> byKey;
};

// Runs job(0 .. count - 1), each once, on the calling thread and on as many
// idle pool threads as there are spare cores. A job returns how many units
// of work it finished; afterEach gets the running total, on the calling
// thread only.
void runSpread(int count, const std::function<int(int)>& job,
               const std::function<void(int done)>& afterEach) {
    std::atomic<int> done{0};
    parallelFor(count, 0, [&](int index, bool onCallingThread) {
        const int finished = done += job(index);
        if (onCallingThread && afterEach) {
            afterEach(finished);
        }
    });
}

// The renders that turn one source by one step: the turn is made once and
// scaled to each size.
struct TurnGroup {
    std::vector<Render*> renders;

    qint64 cost(const SourceList& sources) const {
        const Render& first = *renders.front();
        const TPNGObject& source = sources[first.source];
        // Odd steps interpolate onto a canvas about twice the source; the
        // others copy pixels or nothing.
        const bool interpolated = first.key.step > 0 && first.key.step % 2 != 0;
        qint64 total = interpolated ? 2 * qint64(source.width()) * source.height() : 0;
        for (const Render* render : renders) {
            total += qint64(render->key.width) * render->key.height;
        }
        return total;
    }

    int make(const SourceList& sources, int threadCount) const {
        const Render& first = *renders.front();
        const TPNGObject turned =
            ExportRenderer::turn(sources[first.source], first.key.step, threadCount);
        for (Render* render : renders) {
            render->result = ExportRenderer::scale(turned, render->key, threadCount);
        }
        return int(renders.size());
    }
};

// Makes every render the cache does not hold and hands the new ones to it.
// afterEach gets the number of renders ready, those from the cache included.
void makeRenders(RenderList& list, ExportRenderCache* cache,
                 const std::function<void(int done)>& afterEach) {
    std::map<std::pair<std::size_t, int>, TurnGroup> byTurn;
    int fromCache = 0;
    for (Render& render : list.renders) {
        if (std::optional<TPNGObject> kept = cache ? cache->lookup(render.key) : std::nullopt) {
            render.result = *std::move(kept);
            ++fromCache;
            continue;
        }
        if (cache) {
            // Made here on every core rather than waited for on one.
            cache->withdraw(render.key);
        }
        byTurn[{render.source, render.key.step}].renders.push_back(&render);
    }
    // The dearest first, so that the last job to finish is a cheap one.
    std::vector<const TurnGroup*> order;
    for (const auto& entry : byTurn) {
        order.push_back(&entry.second);
    }
    std::stable_sort(order.begin(), order.end(), [&](const TurnGroup* a, const TurnGroup* b) {
        return a->cost(list.sources) > b->cost(list.sources);
    });
    // With several jobs each keeps to its own thread; a lone one uses them all.
    const int threadsEach = order.size() > 1 ? 1 : 0;
    runSpread(
        int(order.size()),
        [&](int index) { return order[std::size_t(index)]->make(list.sources, threadsEach); },
        [&](int done) {
            if (afterEach) {
                afterEach(fromCache + done);
            }
        });
    if (cache) {
        for (const auto& entry : byTurn) {
            for (const Render* render : entry.second.renders) {
                cache->keep(render->key, list.sources[render->source], render->result);
            }
        }
    }
}

// Everything the canvas shows, gathered before drawing.
class CompositionPlan {
public:
    CompositionPlan(const ExportLayout& layout, const ExportArtwork& artwork)
        : layout(layout), artwork(artwork),
          fieldX(ExportComposer::canvasSize.width() / 2 - artwork.fieldPlan.width() / 2),
          fieldY(ExportComposer::canvasSize.height() - artwork.fieldPlan.height()) {
        if (layout.logo) {
            logoRender = renderList.add(*layout.logo, ExportRenderer::notTurned,
                                        ExportComposer::logoSize, ExportComposer::logoSize);
        }
        for (const ExportFigure& figure : layout.figures) {
            figureRenders.push_back(
                figure.picture
                    ? std::optional(renderList.add(*figure.picture, figure.rotationStep,
                                                   ExportComposer::scaleToPlan(figure.width),
                                                   ExportComposer::scaleToPlan(figure.height)))
                    : std::nullopt);
        }
    }

    RenderList& renders() { return renderList; }

    // Valid once every render is made.
    std::vector<Stamp> stamps() {
        std::vector<Stamp> out;
        addArtwork(out);
        addTitles(out);
        for (std::size_t i = 0; i < layout.figures.size(); ++i) {
            if (figureRenders[i]) {
                addFigure(out, layout.figures[i], renderList.renders[*figureRenders[i]].result);
            }
        }
        return out;
    }

private:
    void addArtwork(std::vector<Stamp>& out) const {
        const int canvasWidth = ExportComposer::canvasSize.width();
        const int canvasHeight = ExportComposer::canvasSize.height();
        const TPNGObject& plan = artwork.fieldPlan;
        out.push_back({&plan, nullptr, fieldX, fieldY});
        out.push_back({&artwork.legend, nullptr, fieldX + plan.width(),
                       canvasHeight - artwork.legend.height() - bottomGap});
        out.push_back({&artwork.makerMark, nullptr, sideGap,
                       canvasHeight - artwork.makerMark.height() - bottomGap});
        if (logoRender) {
            const TPNGObject* logo = &renderList.renders[*logoRender].result;
            out.push_back({logo, nullptr, sideGap, sideGap});
            out.push_back(
                {logo, nullptr, canvasWidth - ExportComposer::logoSize - sideGap, sideGap});
        }
    }

    void addTitles(std::vector<Stamp>& out) {
        const int middle = ExportComposer::canvasSize.width() / 2;
        const QFont nameFont = exportFont(eventNamePixels);
        const QFont locationFont = exportFont(eventLocationPixels);
        if (!layout.eventName.isEmpty()) {
            const int width = QFontMetrics(nameFont).horizontalAdvance(layout.eventName);
            out.push_back(textStamp(layout.eventName, nameFont, middle - width / 2, exportTextTop));
        }
        if (!layout.eventLocation.isEmpty()) {
            const QFontMetrics metrics(locationFont);
            // The name's height, measured in the smaller font: that is where
            // the date line has always been placed.
            const int nameHeight = metrics.height();
            out.push_back(textStamp(layout.eventLocation, locationFont,
                                    middle - metrics.horizontalAdvance(layout.eventLocation) / 2,
                                    nameHeight + 2 * exportTextTop));
        }
    }

    void addFigure(std::vector<Stamp>& out, const ExportFigure& figure, const TPNGObject& picture) {
        const int x =
            fieldX + ExportComposer::scaleToPlan(figure.left + layout.scrollX) + figureShift;
        const int y =
            fieldY + ExportComposer::scaleToPlan(figure.top + layout.scrollY) + figureShift;
        out.push_back({&picture, nullptr, x, y});
        if (figure.caption.isEmpty()) {
            return;
        }
        const QFont font = exportFont(captionPixels);
        const int textWidth = QFontMetrics(font).horizontalAdvance(figure.caption);
        out.push_back(textStamp(figure.caption, font, x + picture.width() / 2 - textWidth / 2,
                                y + picture.height()));
    }

    // A text whose cell's top-left is at (cellX, cellY).
    Stamp textStamp(const QString& text, const QFont& font, int cellX, int cellY) {
        const TextMask& mask = keepText(text, font);
        return {nullptr, &mask, cellX - mask.margin, cellY - mask.margin};
    }

    // Each distinct text is rendered once; std::map keeps the masks in place.
    // Rendered afresh every export, here on the calling thread and in drawing
    // order: how Qt antialiases the large titles depends on the texts the
    // thread drew before (after an export with figure codes the name comes
    // out a shade different), so masks kept from an earlier export, or made
    // on another thread, would change the picture.
    const TextMask& keepText(const QString& text, const QFont& font) {
        const auto key = std::make_pair(font.pixelSize(), text);
        auto found = texts.find(key);
        if (found == texts.end()) {
            found = texts.emplace(key, renderText(text, font)).first;
        }
        return found->second;
    }

    const ExportLayout& layout;
    const ExportArtwork& artwork;
    const int fieldX;
    const int fieldY;
    RenderList renderList;
    std::optional<std::size_t> logoRender;
    std::vector<std::optional<std::size_t>> figureRenders;
    std::map<std::pair<int, QString>, TextMask> texts;
};

QImage allocateCanvas(QSize size) {
    const qsizetype stride = (qsizetype(size.width()) * 3 + 3) & ~qsizetype(3);
    HugePageBuffer buffer(std::size_t(stride) * std::size_t(size.height()));
    // The image frees the buffer when its last copy goes.
    QImage image(
        buffer.data(), size.width(), size.height(), stride, QImage::Format_RGB888,
        [](void* data) { std::free(data); }, buffer.data());
    if (image.isNull()) {
        throw AppError(QStringLiteral("Not enough memory for the picture"));
    }
    buffer.release();
    return image;
}

} // namespace

int ExportComposer::scaleToPlan(int fieldValue) {
    // Every int times 2.5 is exact in a double; only the halves need the
    // even-neighbour rule of nearbyint under the default rounding mode.
    return int(std::nearbyint(double(fieldValue) * double(exportScale)));
}

void ExportComposer::composeWith(const ExportLayout& layout, const ExportArtwork& artwork,
                                 const Progress& progress, ExportRenderCache* cache,
                                 const DrawAll& drawAll) {
    CompositionPlan plan(layout, artwork);
    RenderList& renders = plan.renders();
    const int total = int(renders.renders.size()) + 1;
    makeRenders(renders, cache, [&](int done) {
        if (progress) {
            progress(done, total);
        }
    });
    const std::vector<Stamp> stamps = plan.stamps();
    // Every band draws everything clipped to its own rows, so the bands may
    // be drawn at once and in any order and still give the pixels of a
    // single pass.
    drawAll([&](uchar* rows, qsizetype stride, int firstRow, int endRow) {
        drawBand({rows, stride, canvasSize.width(), firstRow}, stamps, firstRow, endRow);
    });
    if (progress) {
        progress(total, total);
    }
}

QImage ExportComposer::compose(const ExportLayout& layout, const ExportArtwork& artwork,
                               const Progress& progress, ExportRenderCache* cache) {
    QImage canvas;
    composeWith(layout, artwork, progress, cache, [&](const DrawBand& drawRows) {
        canvas = allocateCanvas(canvasSize);
        uchar* const bits = canvas.bits();
        const qsizetype stride = canvas.bytesPerLine();
        runRowsInParallel(canvas.height(), canvas.width(), 0, [&](int firstRow, int endRow) {
            drawRows(bits + firstRow * stride, stride, firstRow, endRow);
        });
    });
    return canvas;
}

QByteArray ExportComposer::composeJpeg(const ExportLayout& layout, const ExportArtwork& artwork,
                                       const Progress& progress, ExportRenderCache* cache) {
    // The density every QImage starts with, which compose's canvas carries.
    const QImage densityOfACanvas(1, 1, QImage::Format_RGB888);
    JpegEncoder encoder(canvasSize, densityOfACanvas.dotsPerMeterX(),
                        densityOfACanvas.dotsPerMeterY());
    composeWith(layout, artwork, progress, cache, [&](const DrawBand& drawRows) {
        BandPipeline::run(canvasSize.height(), qsizetype(canvasSize.width()) * 3, pipelineBandRows,
                          drawRows, [&](const uchar* rows, qsizetype stride, int count) {
                              encoder.addRows(rows, stride, count);
                          });
    });
    return encoder.finish();
}

ExportRenderKey ExportComposer::figureKey(const TPNGObject& picture, int step, int boxWidth,
                                          int boxHeight) {
    return ExportRenderer::keyFor(picture, step, scaleToPlan(boxWidth), scaleToPlan(boxHeight));
}

void ExportComposer::prepareFigure(ExportRenderCache& cache, const TPNGObject& picture, int step,
                                   int boxWidth, int boxHeight) {
    cache.prepare(figureKey(picture, step, boxWidth, boxHeight), picture);
}

void ExportComposer::prepareLogo(ExportRenderCache& cache, const TPNGObject& logo) {
    cache.prepare(ExportRenderer::keyFor(logo, ExportRenderer::notTurned, logoSize, logoSize),
                  logo);
}
