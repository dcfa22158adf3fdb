#pragma once

#include <QByteArray>

#include <optional>

// A layout file's bytes looked over before any JSON parser sees them. A
// parser costs some fifty times a file's size in memory when the file is a
// mass of tiny lists; in a real layout everything but the logo's base64
// text is small. The scan finds that text (without decoding it), so that
// the rest can be bounded and parsed alone, and the logo decoded straight
// from the file's bytes.
class LayoutJsonScan {
public:
    // Far more than 512 figures, the sheet's texts and any keys a later
    // version may add.
    static constexpr qsizetype maxStructureBytes = qsizetype(1) << 20;
    // A layout nests four deep; a file nested far deeper is not one.
    static constexpr int maxDepth = 64;

    struct Parts {
        // The file with the logo's text taken out of its string.
        QByteArray structure;
        // The logo's base64 text as the file has it, escapes undone.
        std::optional<QByteArray> logoBase64;
    };

    // Throws AppError with a Russian message for a file whose structure is
    // larger than a layout's can be, nested too deep, or with the logo
    // given twice. Does not check that the rest is JSON: the parser does.
    static Parts split(const QByteArray& json);
};
