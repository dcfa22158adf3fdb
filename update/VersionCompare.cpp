/*
 * Compares dotted version texts component by component and supplies the program's own version.
 * IsNewerVersion() has CutVersionPart() take one component at a time off the front of both texts,
 * and parseInteger() turns each into a signed 32-bit number, from decimal or prefixed hexadecimal
 * digits. A component that is no number counts as -1, so it ranks below zero and does not stop the
 * comparison.
 */
#include "update/VersionCompare.h"

#include "base/utilsUnit.h"

#include <QStringList>
#include <limits>
#include <optional>

namespace {

// Any other valid four-part version counts as newer than this one.
const QString kNoVersion = QStringLiteral("0.0.0.0");

bool isDecimalDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

std::optional<quint32> hexDigitValue(QChar c) {
    if (isDecimalDigit(c)) {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - u'A' + 10;
    }
    return std::nullopt;
}

// Hexadecimal digits taken as a 32-bit pattern; more than eight significant
// digits do not fit and are rejected.
std::optional<quint32> parseHex(QStringView digits) {
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    quint32 value = 0;
    int significant = 0;
    for (const QChar c : digits) {
        const std::optional<quint32> digit = hexDigitValue(c);
        if (!digit) {
            return std::nullopt;
        }
        // Leading zeros do not count: "0000000001" is 1, while "123456789" has nine significant
        // digits and is refused.
        if (value != 0 || *digit != 0) {
            ++significant;
        }
        if (significant > 8) {
            return std::nullopt;
        }
        value = (value << 4) | *digit;
    }
    return value;
}

std::optional<qint32> parseDecimal(QStringView digits, bool negative) {
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    // One past the largest magnitude, so that -2147483648 still fits.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (const QChar c : digits) {
        if (!isDecimalDigit(c)) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return qint32(negative ? -magnitude : magnitude);
}

std::optional<qsizetype> hexPrefixLength(QStringView text) {
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        return 2;
    }
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X')) {
        return 1;
    }
    return std::nullopt;
}

// Takes leading spaces, one sign, then an optional hexadecimal prefix: " -12" gives -12 and "x10"
// gives 16, but "12 " fails on its trailing space.
std::optional<qint32> parseInteger(QStringView text) {
    while (text.startsWith(u' ')) {
        text = text.mid(1);
    }
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (const std::optional<qsizetype> prefix = hexPrefixLength(text)) {
        const std::optional<quint32> pattern = parseHex(text.mid(*prefix));
        if (!pattern) {
            return std::nullopt;
        }
        // The 32 bits are read as a signed number: "$FFFFFFFF" gives -1, and so does "-$1" through
        // unsigned wrap-around.
        return qint32(negative ? 0u - *pattern : *pattern);
    }
    return parseDecimal(text, negative);
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QChar asciiLower(QChar c) {
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

// Only ASCII letters fold; every other character must match exactly.
bool equalIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i);
        const QChar y = b.at(i);
        if (x == y) {
            continue;
        }
        if (!isAsciiLetter(x) || !isAsciiLetter(y) || asciiLower(x) != asciiLower(y)) {
            return false;
        }
    }
    return true;
}

// Four decimal numbers of 0..65535 without leading zeros or sign.
bool isFourPartVersion(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) {
        return false;
    }
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        // Comparing with the number's own text rejects a part such as "04", whose value alone
        // would pass.
        if (!ok || value > 65535 || part != QString::number(value)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString ReadOwnVersion() {
    const QString compiledIn = getVersionText();
    return isFourPartVersion(compiledIn) ? compiledIn : kNoVersion;
}

// "1.2" gives 1 and leaves "2"; "2" gives 2 and leaves an empty text, from which further calls
// give -1.
qint32 CutVersionPart(QString& version) {
    const qsizetype dot = version.indexOf(u'.');
    QString component;
    if (dot < 0) {
        component = version;
        version.clear();
    } else {
        component = version.left(dot);
        version.remove(0, dot + 1);
    }
    return parseInteger(component).value_or(-1);
}

// Both texts are copies, used up by the cutting. With own "1.9" and offered "1.10" the first
// components match, then 9 < 10 gives true. With "1.2" and "1.2.0" the third round compares -1
// with 0, so the longer text is newer.
bool IsNewerVersion(QString own, QString offered) {
    // Each round drops one component from both sides, so two empty texts end it.
    for (;;) {
        const qint32 a = CutVersionPart(own);
        const qint32 b = CutVersionPart(offered);
        if (a != b) {
            return a < b;
        }
        // Rests that differ only in spelling, such as "01" and "1", go on to the next round and
        // are compared by value.
        if (equalIgnoringAsciiCase(own, offered)) {
            return false;
        }
    }
}
