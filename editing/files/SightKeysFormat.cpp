/*
 * Moves a layout's sight settings between SightSettings and the root object of its file. Writing
 * leaves out whatever is not set, and reading takes a missing key as not set, so the two mirror
 * each other. Reading checks the JSON type of a value first and its meaning second: a wrong type
 * goes to LayoutFileRefusal::damaged, a well-formed value that is out of bounds to
 * LayoutFileRefusal::refuse. Either one ends the read, so no half-read settings are returned.
 */
#include "editing/files/SightKeysFormat.h"

#include "base/ShortQuote.h"
#include "editing/files/LayoutFileRefusal.h"
#include "layout/FieldGeometry.h"

#include <QJsonArray>

#include <cmath>

namespace {

const QString kHeights = QStringLiteral("heights");
const QString kStarts = QStringLiteral("starts");
const QString kLeft = QStringLiteral("left");
const QString kRight = QStringLiteral("right");

// A key that is not there reads as undefined, one written as null reads as null; both mean "not
// set" and are no error.
bool isAbsent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}

QString sideName(StartSide side) {
    return side == StartSide::left ? QStringLiteral("слева") : QStringLiteral("справа");
}

QMap<QString, double> readHeights(const QJsonValue& value) {
    QMap<QString, double> heights;
    if (isAbsent(value)) {
        return heights;
    }
    if (!value.isObject()) {
        LayoutFileRefusal::damaged(QStringLiteral("высоты фигур записаны не объектом"));
    }
    const QJsonObject object = value.toObject();
    for (auto kind = object.constBegin(); kind != object.constEnd(); ++kind) {
        const QString code = kind.key();
        if (!kind.value().isDouble()) {
            LayoutFileRefusal::damaged(QStringLiteral("высота фигуры «") + ShortQuote::of(code) +
                                       QStringLiteral("» — не число"));
        }
        const double metres = kind.value().toDouble();
        // The layout's own rule judges the kind's code and the height together, and its wording is
        // passed on as it stands.
        if (const std::optional<QString> refusal = SightSettings::heightRefusal(code, metres)) {
            LayoutFileRefusal::refuse(*refusal);
        }
        heights.insert(code, metres);
    }
    return heights;
}

std::optional<QPointF> readStart(const QJsonObject& starts, StartSide side) {
    const QJsonValue value = starts.value(side == StartSide::left ? kLeft : kRight);
    if (isAbsent(value)) {
        return std::nullopt;
    }
    const QString name = QStringLiteral("точка старта ") + sideName(side);
    const QJsonArray pair = value.toArray();
    // The order matters: toArray() gives an empty list for anything but an array, and the size is
    // settled before at(0) and at(1) are read.
    if (!value.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble() ||
        !std::isfinite(pair.at(0).toDouble()) || !std::isfinite(pair.at(1).toDouble())) {
        LayoutFileRefusal::damaged(name + QStringLiteral(" — не два числа"));
    }
    const QPointF point(pair.at(0).toDouble(), pair.at(1).toDouble());
    const QRectF area = FieldGeometry().sightArea().rect();
    // The edges themselves are allowed: a start exactly on area.right() passes, one just beyond it
    // is refused.
    if (point.x() < area.left() || point.x() > area.right() || point.y() < area.top() ||
        point.y() > area.bottom()) {
        LayoutFileRefusal::refuse(QStringLiteral("Точка старта ") + sideName(side) +
                                  QStringLiteral(" лежит за пределами игровой зоны (x от ") +
                                  QString::number(area.left()) + QStringLiteral(" до ") +
                                  QString::number(area.right()) + QStringLiteral(", y от ") +
                                  QString::number(area.top()) + QStringLiteral(" до ") +
                                  QString::number(area.bottom()) + QStringLiteral(")."));
    }
    return point;
}

QJsonArray pointToJson(QPointF point) {
    return QJsonArray{point.x(), point.y()};
}

} // namespace

void SightKeysFormat::write(const SightSettings& sight, QJsonObject& root) {
    if (!sight.kindHeights.isEmpty()) {
        QJsonObject heights;
        for (auto kind = sight.kindHeights.cbegin(); kind != sight.kindHeights.cend(); ++kind) {
            heights.insert(kind.key(), kind.value());
        }
        root.insert(kHeights, heights);
    }
    // Either start may be set without the other; then only its own key is written, and readStart()
    // gives nullopt for the missing one.
    if (sight.leftStart || sight.rightStart) {
        QJsonObject starts;
        if (sight.leftStart) {
            starts.insert(kLeft, pointToJson(*sight.leftStart));
        }
        if (sight.rightStart) {
            starts.insert(kRight, pointToJson(*sight.rightStart));
        }
        root.insert(kStarts, starts);
    }
}

SightSettings SightKeysFormat::read(const QJsonObject& root) {
    SightSettings sight;
    sight.kindHeights = readHeights(root.value(kHeights));
    const QJsonValue starts = root.value(kStarts);
    if (!isAbsent(starts)) {
        if (!starts.isObject()) {
            LayoutFileRefusal::damaged(QStringLiteral("точки старта записаны не объектом"));
        }
        sight.leftStart = readStart(starts.toObject(), StartSide::left);
        sight.rightStart = readStart(starts.toObject(), StartSide::right);
    }
    return sight;
}
