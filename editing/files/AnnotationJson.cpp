/*
 * Converts plan annotations to JSON and back, checking what it reads. Writing goes from listToJson
 * through toJson; reading goes from listFromJson through fromJson, which settles kind, colour and
 * width before the points, since the kind decides which keys hold them. Malformed values go to
 * LayoutJsonValues::damaged, while readable content that breaks a rule is mostly refused with an
 * AppError saying why. The code after either call counts on not being reached. The name tables
 * serve both directions, so written names can be read back.
 */
#include "editing/files/AnnotationJson.h"

#include "base/AppError.h"
#include "base/ShortQuote.h"
#include "editing/files/LayoutJsonValues.h"
#include "editing/files/ShortTextCheck.h"
#include "layout/AnnotationRules.h"
#include "layout/FieldGeometry.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// These words are what stands in the file: changing one makes annotations saved under the old word
// unreadable. A new enum value needs a row here to be written or read.
constexpr std::array kKinds{
    std::pair{AnnotationKind::lane, "lane"}, std::pair{AnnotationKind::rectangle, "rectangle"},
    std::pair{AnnotationKind::polygon, "polygon"}, std::pair{AnnotationKind::note, "note"}};
constexpr std::array kColours{
    std::pair{AnnotationColour::red, "red"}, std::pair{AnnotationColour::blue, "blue"},
    std::pair{AnnotationColour::yellow, "yellow"}, std::pair{AnnotationColour::white, "white"},
    std::pair{AnnotationColour::black, "black"}};
constexpr std::array kWidths{std::pair{AnnotationWidth::thin, "thin"},
                             std::pair{AnnotationWidth::thick, "thick"}};

// A value without a row gives an empty string, which toJson would write as it is and fromJson
// would not recognise.
template <typename Table, typename Value> QString nameIn(const Table& table, Value value) {
    for (const auto& [entry, name] : table) {
        if (entry == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

// The match is exact and case-sensitive: "lane" is found, "Lane" gives nullopt. The caller decides
// how to report that.
template <typename Table>
auto valueIn(const Table& table, const QString& name)
    -> std::optional<typename Table::value_type::first_type> {
    for (const auto& [entry, entryName] : table) {
        if (name == QLatin1String(entryName)) {
            return entry;
        }
    }
    return std::nullopt;
}

[[noreturn]] void refuse(const QString& why) {
    throw AppError(why);
}

// Indices count from 0, but the number in messages counts from 1: index 0 is №1.
QString annotationNumber(int index) {
    return QStringLiteral("пометка №") + QString::number(index + 1);
}

QJsonArray pointToJson(QPoint point) {
    return {point.x(), point.y()};
}

// Whole numbers read in pairs, each pair a point; what is off the plan is
// refused.
std::vector<QPoint> pointsOf(const QJsonValue& value, int count, const QString& name,
                             const QString& what) {
    // toArray turns anything but an array into an empty one, so isArray is tested as well to tell
    // a wrong type from a list.
    const QJsonArray numbers = value.toArray();
    if (!value.isArray() || numbers.size() != count) {
        LayoutJsonValues::damaged(name + QStringLiteral(": ") + what + QStringLiteral(" — не ") +
                                  QString::number(count) + QStringLiteral(" числа"));
    }
    std::vector<QPoint> points;
    // Steps by two, so 10, 20, 30, 40 with a count of 4 become (10, 20) and (30, 40). Callers pass
    // an even count, and get count / 2 points.
    for (int i = 0; i + 1 < count; i += 2) {
        points.emplace_back(LayoutJsonValues::wholeNumber(numbers.at(i), name),
                            LayoutJsonValues::wholeNumber(numbers.at(i + 1), name));
    }
    return points;
}

// Unlike the other kinds, a polygon has no fixed count, so the count comes from the list itself:
// first that the numbers pair up, then that the corners are within the limits. Only then are the
// numbers read.
std::vector<QPoint> polygonCorners(const QJsonValue& value, const QString& name) {
    const QJsonArray numbers = value.toArray();
    if (!value.isArray() || numbers.size() % 2 != 0) {
        LayoutJsonValues::damaged(name + QStringLiteral(": углы — не пары чисел"));
    }
    const int corners = int(numbers.size() / 2);
    if (corners < AnnotationRules::minPolygonCorners ||
        corners > AnnotationRules::maxPolygonCorners) {
        refuse(QStringLiteral("У зоны-многоугольника должно быть от ") +
               QString::number(AnnotationRules::minPolygonCorners) + QStringLiteral(" до ") +
               QString::number(AnnotationRules::maxPolygonCorners) +
               QStringLiteral(" углов, а у ") + name + QStringLiteral(" их ") +
               QString::number(corners) + QStringLiteral("."));
    }
    return pointsOf(value, corners * 2, name, QStringLiteral("углы"));
}

// Returns the points in the form toJson expects: start and end for a lane, two opposite corners
// for a rectangle, the corners in file order for a polygon, one place for a note.
std::vector<QPoint> pointsFromJson(AnnotationKind kind, const QJsonObject& object,
                                   const QString& name) {
    switch (kind) {
    case AnnotationKind::lane: {
        std::vector<QPoint> points =
            pointsOf(object.value(QStringLiteral("from")), 2, name, QStringLiteral("начало"));
        // A count of 2 yields exactly one point, so front() has something to return.
        points.push_back(
            pointsOf(object.value(QStringLiteral("to")), 2, name, QStringLiteral("конец")).front());
        return points;
    }
    case AnnotationKind::rectangle: {
        const std::vector<QPoint> box =
            pointsOf(object.value(QStringLiteral("box")), 4, name, QStringLiteral("место зоны"));
        // The box is stored as x, y, width, height; pointsOf reads the last two as a point, but
        // they are a size.
        const QPoint size = box.back();
        if (size.x() < 1 || size.y() < 1) {
            refuse(QStringLiteral("У зоны нет ширины или высоты (") + name + QStringLiteral(")."));
        }
        // The size becomes the opposite corner: 10, 20, 30, 40 gives (10, 20) and (40, 60). toJson
        // subtracts the corners to get the size back.
        return {box.front(), box.front() + size};
    }
    case AnnotationKind::polygon:
        return polygonCorners(object.value(QStringLiteral("points")), name);
    // Leaves the switch for the shared return below, which reads the single point of a note.
    case AnnotationKind::note:
        break;
    }
    return pointsOf(object.value(QStringLiteral("at")), 2, name, QStringLiteral("место надписи"));
}

QString noteText(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(QStringLiteral("text"));
    if (!value.isString()) {
        LayoutJsonValues::damaged(name + QStringLiteral(": текст надписи — не текст"));
    }
    const QString text = value.toString();
    // Refused apart from the length check, so that an empty note gets a message of its own.
    if (text.isEmpty()) {
        refuse(QStringLiteral("Надпись без текста (") + name + QStringLiteral(")."));
    }
    ShortTextCheck::check(text, AnnotationRules::maxNoteLength,
                          QStringLiteral("Текст надписи (") + name + QStringLiteral(")"));
    return text;
}

} // namespace

QString AnnotationJson::colourName(AnnotationColour colour) {
    return nameIn(kColours, colour);
}

QString AnnotationJson::widthName(AnnotationWidth width) {
    return nameIn(kWidths, width);
}

QString AnnotationJson::kindName(AnnotationKind kind) {
    return nameIn(kKinds, kind);
}

// Writes the keys common to the kinds, then those of its own kind. The points must already fit the
// kind: two for a lane or rectangle, one for a note; with fewer, at() throws std::out_of_range.
QJsonObject AnnotationJson::toJson(const Annotation& annotation) {
    QJsonObject object{{QStringLiteral("kind"), kindName(annotation.kind)},
                       {QStringLiteral("colour"), colourName(annotation.colour)},
                       {QStringLiteral("width"), widthName(annotation.width)}};
    const std::vector<QPoint>& points = annotation.points;
    switch (annotation.kind) {
    case AnnotationKind::lane:
        object.insert(QStringLiteral("from"), pointToJson(points.at(0)));
        object.insert(QStringLiteral("to"), pointToJson(points.at(1)));
        // Written only when set; fromJson reads a missing key as no arrow.
        if (annotation.arrow) {
            object.insert(QStringLiteral("arrow"), true);
        }
        break;
    case AnnotationKind::rectangle: {
        // Counts on the first corner being the upper left one. Swapped corners would give a
        // negative size, which reading refuses.
        const QPoint size = points.at(1) - points.at(0);
        object.insert(QStringLiteral("box"),
                      QJsonArray{points.at(0).x(), points.at(0).y(), size.x(), size.y()});
        break;
    }
    case AnnotationKind::polygon: {
        QJsonArray corners;
        for (const QPoint point : points) {
            corners.append(point.x());
            corners.append(point.y());
        }
        object.insert(QStringLiteral("points"), corners);
        break;
    }
    case AnnotationKind::note:
        object.insert(QStringLiteral("at"), pointToJson(points.at(0)));
        object.insert(QStringLiteral("text"), annotation.text);
        break;
    }
    return object;
}

Annotation AnnotationJson::fromJson(const QJsonValue& value, int index) {
    const QString name = annotationNumber(index);
    if (!value.isObject()) {
        LayoutJsonValues::damaged(name + QStringLiteral(" записана не объектом"));
    }
    const QJsonObject object = value.toObject();
    // A missing or non-text kind reads as an empty string, matches no name, and so ends in the
    // refusal below. Colour and width are read the same way.
    const QString kindText = object.value(QStringLiteral("kind")).toString();
    const std::optional<AnnotationKind> kind = valueIn(kKinds, kindText);
    if (!kind) {
        refuse(QStringLiteral("В схеме пометка неизвестного вида «") + ShortQuote::of(kindText) +
               QStringLiteral("» (") + name + QStringLiteral(")."));
    }
    const QString colourText = object.value(QStringLiteral("colour")).toString();
    const std::optional<AnnotationColour> colour = valueIn(kColours, colourText);
    if (!colour) {
        refuse(QStringLiteral("В схеме пометка неизвестного цвета «") + ShortQuote::of(colourText) +
               QStringLiteral("» (") + name + QStringLiteral(")."));
    }
    const std::optional<AnnotationWidth> width =
        valueIn(kWidths, object.value(QStringLiteral("width")).toString());
    if (!width) {
        LayoutJsonValues::damaged(name + QStringLiteral(": толщина — не «thin» и не «thick»"));
    }
    Annotation annotation;
    annotation.kind = *kind;
    annotation.colour = *colour;
    annotation.width = *width;
    annotation.points = pointsFromJson(*kind, object, name);
    // Checked on the finished points, so for a rectangle it is the far corner that is tested and
    // not the raw width and height. The area comes from the built-in field size, whatever the
    // layout.
    for (const QPoint point : annotation.points) {
        if (!AnnotationRules::planArea(FieldGeometry::builtInSize).contains(point)) {
            refuse(QStringLiteral("Пометка лежит за пределами поля (") + name +
                   QStringLiteral(")."));
        }
    }
    if (*kind == AnnotationKind::lane) {
        const QJsonValue arrow = object.value(QStringLiteral("arrow"));
        // Missing and null both mean no arrow. Other types, such as 1 or "true", are reported
        // here, because toBool(false) would quietly turn them into no arrow.
        if (!arrow.isUndefined() && !arrow.isNull() && !arrow.isBool()) {
            LayoutJsonValues::damaged(name + QStringLiteral(": стрелка — не true и не false"));
        }
        annotation.arrow = arrow.toBool(false);
    }
    // Text is read for notes only; on another kind a "text" key is ignored, as "arrow" is outside
    // lanes.
    if (*kind == AnnotationKind::note) {
        annotation.text = noteText(object, name);
    }
    return annotation;
}

QJsonArray AnnotationJson::listToJson(const std::vector<Annotation>& annotations) {
    QJsonArray list;
    for (const Annotation& annotation : annotations) {
        list.append(toJson(annotation));
    }
    return list;
}

// Reads the whole list or throws: one bad annotation stops the reading, and no partial list is
// returned.
std::vector<Annotation> AnnotationJson::listFromJson(const QJsonValue& value) {
    // A layout without the key, or with null there, simply has no annotations.
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    if (!value.isArray()) {
        LayoutJsonValues::damaged(QStringLiteral("пометки — не список"));
    }
    const QJsonArray list = value.toArray();
    // Tested before any entry is read, so an overlong list is refused for its length even if its
    // entries are malformed too.
    if (list.size() > AnnotationRules::maxAnnotations) {
        refuse(QStringLiteral("В схеме ") + QString::number(list.size()) +
               QStringLiteral(" пометок, а помещается не больше ") +
               QString::number(AnnotationRules::maxAnnotations) + QStringLiteral("."));
    }
    std::vector<Annotation> annotations;
    annotations.reserve(std::size_t(list.size()));
    // The position is passed on so that messages can name the annotation; the order of the file is
    // kept.
    for (int i = 0; i < list.size(); ++i) {
        annotations.push_back(fromJson(list.at(i), i));
    }
    return annotations;
}
