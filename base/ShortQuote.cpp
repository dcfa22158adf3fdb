/*
 * Copies at most maxLength UTF-16 units before blanking control characters and separators, so the
 * work stays bounded however long the text is.
 */
#include "base/ShortQuote.h"

QString ShortQuote::of(const QString& text) {
    const bool cut = text.size() > maxLength;
    // A surrogate pair is not split in two.
    qsizetype length = cut ? maxLength : text.size();
    // A pair at indexes 39 and 40 leaves 39 units before the ellipsis.
    if (cut && text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    QString quoted = text.left(length);
    for (QChar& c : quoted) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    return cut ? quoted + QStringLiteral("…") : quoted;
}
