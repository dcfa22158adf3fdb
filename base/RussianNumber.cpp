#include "base/RussianNumber.h"

#include <QLocale>

#include <cmath>

QString RussianNumber::format(double value, int decimals) {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    const QString text = russian.toString(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    return text.startsWith(QLatin1Char('-')) ? QStringLiteral("−") + text.mid(1) : text;
}

QString RussianNumber::rounded(double value, double resolution) {
    const double steps = std::round(value / resolution);
    return format(steps * resolution, resolution >= 1.0 ? 0 : 1);
}
