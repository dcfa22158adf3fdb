/*
 * Writes a scene and its result as JSON text by joining byte arrays. write puts the overall fields
 * first and then one object per figure, which figure builds with the small helpers above it.
 * Measured values go through number or share, which settle the rounding and write null for what is
 * not finite. Commas and brackets are placed by hand, so a new field has to bring its own.
 */
#include "layout/sight/SightJson.h"

#include <QLocale>

#include <cmath>

namespace qv::sight {

namespace {

// JSON has no infinities or NaN: the engine gives none, but a writer must
// never write what a reader refuses.
QByteArray number(double value, double resolution) {
    if (!std::isfinite(value)) {
        return QByteArrayLiteral("null");
    }
    // At resolution 0.01, -0.004 rounds to negative zero, which compares equal to 0 and is
    // replaced below.
    double rounded = std::round(value / resolution) * resolution;
    if (rounded == 0) {
        rounded = 0; // never "-0"
    }
    return QByteArray::number(rounded, 'g', QLocale::FloatingPointShortest);
}

QByteArray share(double value) {
    if (!std::isfinite(value)) {
        return QByteArrayLiteral("null");
    }
    // Six significant digits, not six decimals, keep a tiny share such as 0.00000012 from turning
    // into 0.
    return value == 0 ? QByteArrayLiteral("0") : QByteArray::number(value, 'g', 6);
}

QByteArray point(QPointF at) {
    return '[' + number(at.x(), 0.01) + ", " + number(at.y(), 0.01) + ']';
}

QByteArray text(const QString& value) {
    QByteArray out = "\"";
    for (const char byte : value.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += byte;
        } else if (code < 0x20) {
            out += "\\u00";
            out += QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            out += byte;
        }
    }
    return out + '"';
}

QByteArray figure(int index, const SightFigure& figure, const FigureSight& sight) {
    QByteArray outline = "[";
    for (qsizetype i = 0; i < figure.outline.size(); ++i) {
        if (i > 0) {
            outline += ", ";
        }
        outline += point(figure.outline.at(i));
    }
    outline += ']';
    return "{\"index\": " + QByteArray::number(index) + ", \"code\": " + text(figure.code) +
           ", \"height\": " + number(figure.heightMetres, 0.001) +
           ", \"blocks\": " + (sight.blocks ? "true" : "false") + ", \"outline\": " + outline +
           ", \"visibleShare\": " + share(sight.visibleShare) + '}';
}

} // namespace

QByteArray SightJson::write(const SightScene& scene, const SightResult& result) {
    QByteArray out = "{\"from\": " + point(result.requestedEye) +
                     ", \"eye\": " + number(result.eyeHeightMetres, 0.001) + ",\n";
    out += " \"visibleShare\": " + share(result.visibleShare) + ",\n";
    out += " \"figures\": [";
    const std::vector<SightFigure>& figures = scene.figures();
    // The shorter list sets the count, so neither is read past its end.
    const std::size_t count = std::min(figures.size(), result.figures.size());
    for (std::size_t i = 0; i < count; ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        out += figure(int(i), figures[i], result.figures[i]);
    }
    out += count == 0 ? "]}\n" : "\n ]}\n";
    return out;
}

} // namespace qv::sight
