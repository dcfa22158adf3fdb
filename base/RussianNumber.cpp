/*
 * Writes numbers in Russian form and reads them back from typed text. Both rounded and format end
 * in the same QLocale call, while parse rewrites its input into plain C notation, checks its shape
 * and only then converts it.
 */
#include "base/RussianNumber.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QString RussianNumber::format(double value, int decimals) {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // At one decimal -0.04 rounds to negative zero, which equals 0.0 and is replaced here, so no
    // minus sign is written.
    const QString text = russian.toString(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    return text.startsWith(QLatin1Char('-')) ? QStringLiteral("−") + text.mid(1) : text;
}

QString RussianNumber::rounded(double value, double resolution) {
    // With a resolution of 0.5, 7.3 makes 14.6 steps, rounded to 15, and gives 7.5; resolution
    // must not be 0.
    const double steps = std::round(value / resolution);
    return format(steps * resolution, resolution >= 1.0 ? 0 : 1);
}

std::optional<double> RussianNumber::parse(const QString& text) {
    // A typed number is short; anything longer is not one.
    constexpr int longest = 32;
    constexpr double largest = 1e6;
    if (text.size() > longest) {
        return std::nullopt;
    }
    QString plain;
    for (const QChar c : text) {
        if (c.isSpace()) {
            continue;
        }
        if (c == QChar(0x2212) || c == QChar(0x2013) || c == QChar(0x2012)) {
            plain.append(QLatin1Char('-'));
        } else if (c == QLatin1Char(',')) {
            plain.append(QLatin1Char('.'));
        } else if (c.isDigit() && c.unicode() >= '0' && c.unicode() <= '9') {
            plain.append(c);
        } else if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) {
            plain.append(c);
        } else {
            return std::nullopt;
        }
    }
    // A sign only in front, one decimal mark, and a digit somewhere.
    const int signs = int(plain.count(QLatin1Char('-')) + plain.count(QLatin1Char('+')));
    // One sign means plain is not empty, so front() may be called.
    if (signs > 1 || (signs == 1 && plain.front() != QLatin1Char('-') &&
                      plain.front() != QLatin1Char('+'))) {
        return std::nullopt;
    }
    // Commas have become points by now, so 1.234,5 counts two marks and is refused.
    if (plain.count(QLatin1Char('.')) > 1 ||
        std::none_of(plain.cbegin(), plain.cend(), [](QChar c) { return c.isDigit(); })) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > largest) {
        return std::nullopt;
    }
    // A typed -0 comes back as plain zero, without its sign.
    return value == 0.0 ? 0.0 : value;
}
