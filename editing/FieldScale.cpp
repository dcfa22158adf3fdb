#include "editing/FieldScale.h"

#include <QLocale>

#include <cmath>

FieldScale::FieldScale(QSize fieldSize, QMargins playingArea) {
    const double width = fieldSize.width() - playingArea.left() - playingArea.right();
    const double height = fieldSize.height() - playingArea.top() - playingArea.bottom();
    centre_ = QPointF(playingArea.left() + width / 2, playingArea.top() + height / 2);
    pixelsPerMetreX_ = width / lengthMetres;
    pixelsPerMetreY_ = height / widthMetres;
}

QPointF FieldScale::metresFromCentre(QPointF fieldPoint) const {
    return {(fieldPoint.x() - centre_.x()) / pixelsPerMetreX_,
            (fieldPoint.y() - centre_.y()) / pixelsPerMetreY_};
}

QString FieldScale::readout(QPointF metres) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const auto number = [&russian](double value) {
        // No "−0,0": a tenth rounds to zero either side of a line.
        const double tenths = std::round(value * 10.0) / 10.0;
        const QString text = russian.toString(tenths == 0.0 ? 0.0 : tenths, 'f', 1);
        return text.startsWith(QLatin1Char('-')) ? QStringLiteral("−") + text.mid(1) : text;
    };
    return QStringLiteral("X ") + number(metres.x()) + QStringLiteral(" м   Y ") +
           number(metres.y()) + QStringLiteral(" м");
}
