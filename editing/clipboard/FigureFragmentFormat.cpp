/*
 * Writes figures and annotations as one JSON object and reads such an object back. toJson puts the
 * format name, version and plan beside the lists, and fromJson checks them in that order before it
 * reads a figure, throwing AppError with a Russian reason at the first mismatch. looksLikeFragment
 * tests only the format name and does not throw, which suits text that may be anything.
 */
#include "editing/clipboard/FigureFragmentFormat.h"

#include "base/AppError.h"
#include "editing/files/AnnotationJson.h"
#include "editing/files/FieldDocumentFormat.h"
#include "layout/FieldDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw AppError(QStringLiteral("Фигуры из буфера обмена не вставлены: ") + why);
}

// The size is looked at before parsing, so looksLikeFragment is bounded too. Only an object at the
// root counts: an array or a syntax error gives none.
std::optional<QJsonObject> parsedObject(const QByteArray& bytes) {
    if (bytes.size() > FigureFragmentFormat::maxBytes) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject()) {
        return std::nullopt;
    }
    return parsed.object();
}

} // namespace

QByteArray FigureFragmentFormat::toJson(const LayoutSnapshot& figures,
                                        const std::vector<Annotation>& annotations) {
    QJsonArray list;
    for (const LayoutFigure& figure : figures) {
        list.append(FieldDocumentFormat::figureToJson(figure));
    }
    QJsonObject root{{QStringLiteral("format"), formatName},
                     {QStringLiteral("version"), formatVersion},
                     {QStringLiteral("plan"), FieldDocument::builtInPlan},
                     {QStringLiteral("figures"), list}};
    // The key is left out when there are no annotations, so fromJson has to cope without it.
    if (!annotations.empty()) {
        root.insert(QStringLiteral("annotations"), AnnotationJson::listToJson(annotations));
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// True does not mean that fromJson will accept the bytes: a fragment of another version passes
// here and is refused there with a reason.
bool FigureFragmentFormat::looksLikeFragment(const QByteArray& bytes) {
    const std::optional<QJsonObject> root = parsedObject(bytes);
    return root && root->value(QStringLiteral("format")).toString() == formatName;
}

FigureFragmentFormat::Fragment FigureFragmentFormat::fromJson(const QByteArray& bytes) {
    // parsedObject would turn these bytes down as well, but then the user would read that they are
    // not figures.
    if (bytes.size() > maxBytes) {
        refuse(QStringLiteral("их описание слишком большое."));
    }
    const std::optional<QJsonObject> root = parsedObject(bytes);
    if (!root || root->value(QStringLiteral("format")).toString() != formatName) {
        refuse(QStringLiteral("в буфере обмена не фигуры Quorvane."));
    }
    const QJsonValue version = root->value(QStringLiteral("version"));
    // A missing version or one written as a string is refused, even if its digits match.
    if (!version.isDouble() || version.toDouble() != formatVersion) {
        refuse(QStringLiteral("они скопированы другой версией программы."));
    }
    if (root->value(QStringLiteral("plan")).toString() != FieldDocument::builtInPlan) {
        refuse(QStringLiteral("они нарисованы на другом плане поля."));
    }
    const QJsonValue figures = root->value(QStringLiteral("figures"));
    if (!figures.isArray()) {
        refuse(QStringLiteral("нет списка фигур."));
    }
    const QJsonArray list = figures.toArray();
    // Counted before any figure is built; exactly maxFigures still passes.
    if (list.size() > maxFigures) {
        refuse(QStringLiteral("их больше, чем помещается на поле (") + QString::number(maxFigures) +
               QStringLiteral(")."));
    }
    Fragment result;
    result.figures.reserve(static_cast<std::size_t>(list.size()));
    try {
        for (int i = 0; i < list.size(); ++i) {
            result.figures.push_back(FieldDocumentFormat::figureFromJson(list.at(i), i));
        }
        // An absent key arrives here as an undefined value, the normal case for a fragment of
        // figures alone.
        result.annotations =
            AnnotationJson::listFromJson(root->value(QStringLiteral("annotations")));
    } catch (const AppError& error) {
        // The reason is put after the colon in refuse's text, so its first letter is lowered; an
        // empty one has no letter to change. refuse then throws a new AppError in place of this
        // one.
        QString why = error.text();
        if (!why.isEmpty()) {
            why[0] = why.at(0).toLower();
        }
        refuse(why);
    }
    return result;
}
