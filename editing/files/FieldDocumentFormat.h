#pragma once

#include "layout/FieldDocument.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// The .qvfield file format: UTF-8 JSON with a format name and version, the
// plan, the figures in list order, the sheet's texts, the label mode and the
// logo as base64 PNG. docs/qvfield-format.md describes it for people who
// write layouts from scripts.
class FieldDocumentFormat {
public:
    static inline const QString formatName = QStringLiteral("quorvane-field-layout");
    static constexpr int formatVersion = 1;
    // Larger files are refused before they are read: a layout is a few
    // hundred kilobytes, and a logo some megabytes at most.
    static constexpr qint64 maxFileBytes = qint64(32) << 20;

    static QByteArray toJson(const FieldDocument& document);
    static QJsonObject toJsonObject(const FieldDocument& document);
    // Throws AppError with a Russian message saying what is wrong; the
    // document is checked whole, so that opening either succeeds or changes
    // nothing.
    static FieldDocument fromJson(const QByteArray& json);
    // The same for a file already parsed; keys it does not know are left
    // alone.
    static FieldDocument fromJsonObject(const QJsonObject& root);

    // A file parsed without its logo's text, which is kept apart: the parser
    // costs many times what it parses, and the logo is most of a layout.
    struct Parsed {
        QJsonObject root;
        // The logo's base64 text, when it was taken out of root.
        std::optional<QByteArray> logoBase64;
    };
    // Parses the file's bytes, refusing what is not a JSON object and a
    // file whose structure is larger than a layout's (LayoutJsonScan).
    static Parsed parse(const QByteArray& json);
    static FieldDocument fromParsed(const Parsed& parsed);

    // One figure as the file writes it, and read back with the same checks
    // as a whole layout; index numbers it in messages.
    static QJsonObject figureToJson(const LayoutFigure& figure);
    static LayoutFigure figureFromJson(const QJsonValue& value, int index);
};
