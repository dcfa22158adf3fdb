#pragma once

#include "layout/Annotation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <vector>

// Annotations in a layout file's words (docs/qvfield-format.md): each an
// object with its kind, its points in field pixels, its colour and width
// by name, a lane's arrow and a note's text. Read back with every rule of
// AnnotationRules, each broken one refused with a Russian message.
class AnnotationJson {
public:
    static QJsonObject toJson(const Annotation& annotation);
    // index numbers it in messages.
    static Annotation fromJson(const QJsonValue& value, int index);

    static QJsonArray listToJson(const std::vector<Annotation>& annotations);
    // The optional list under the key: absent or null is none; more than
    // AnnotationRules::maxAnnotations is refused before any is read.
    static std::vector<Annotation> listFromJson(const QJsonValue& value);

    // The names the file gives the palette and the widths.
    static QString colourName(AnnotationColour colour);
    static QString widthName(AnnotationWidth width);
    static QString kindName(AnnotationKind kind);
};
