#include "layout/ShortText.h"

bool ShortText::isControl(QChar c) {
    // Line and paragraph separators break a line as a line feed does.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

QString ShortText::cleaned(const QString& typed, int maxLength) {
    QString text = typed;
    for (QChar& c : text) {
        if (isControl(c)) {
            c = QLatin1Char(' ');
        }
    }
    // A half of a character written as two code units cannot be saved
    // and read back as it was.
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole.append(c);
            whole.append(text.at(++i));
        } else if (!c.isSurrogate()) {
            whole.append(c);
        }
    }
    whole = whole.trimmed();
    if (whole.size() > maxLength) {
        qsizetype cut = maxLength;
        if (whole.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        whole = whole.left(cut).trimmed();
    }
    return whole;
}

ShortText::Fault ShortText::fault(const QString& text, int maxLength) {
    if (text.size() > maxLength) {
        return Fault::tooLong;
    }
    if (!text.isValidUtf16()) {
        return Fault::brokenText;
    }
    for (const QChar c : text) {
        if (isControl(c)) {
            return Fault::controlCharacter;
        }
    }
    if (text != text.trimmed()) {
        return Fault::blankAtEnd;
    }
    return Fault::none;
}
