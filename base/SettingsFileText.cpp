#include "base/SettingsFileText.h"

#include "base/BoundedFileRead.h"
#include "base/RegularFileOpen.h"

#include <QStringList>

#include <array>
#include <utility>

// The file's syntax is QSettings' own: groups in brackets ("General" is the
// file's top), "key=value" lines, ';' starting a comment, values in quotes
// or continued by a backslash over several lines, C escapes and \x... in
// values, %XX and %UXXXX in keys, an unquoted comma making a list, and
// "@Kind(...)" naming a value's kind.

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One line as the reader sees it: from its first character that is not a
// blank, to its end; equals is where its first '=' outside quotes stands.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

// The line from pos on, and pos moved past it; false at the end. Comment
// lines are skipped; a value in quotes or with an escaped line end goes on
// over the next line.
bool nextLine(const QByteArray& data, qsizetype& pos, Line& line) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    line = Line{pos, 0, -1};
    while (line.start < size && isSpace(data[line.start])) {
        ++line.start;
    }
    qsizetype i = line.start;
    bool ended = false;
    while (i < size && !ended) {
        while (i < size && !isSpecial(data[i])) {
            ++i;
        }
        if (i == size) {
            break;
        }
        const char special = data[i++];
        if (special == '=') {
            if (!inQuotes && line.equals < 0) {
                line.equals = i - 1;
            }
        } else if (special == '\n' || special == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
        } else if (special == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size && ((escaped == '\n' && data[i] == '\r') ||
                                 (escaped == '\r' && data[i] == '\n'))) {
                    ++i;
                }
            }
        } else if (special == '"') {
            inQuotes = !inQuotes;
        } else if (i == line.start + 1) {
            // A ';' opening the line: a comment to its end.
            while (i < size && data[i] != '\n' && data[i] != '\r') {
                ++i;
            }
            while (i < size && isSpace(data[i])) {
                ++i;
            }
            line.start = i;
        } else if (!inQuotes) {
            // A ';' later on ends the line; the rest is a comment.
            --i;
            ended = true;
        }
    }
    pos = i;
    line.length = i - line.start;
    return line.length > 0;
}

// A key or a group's name: '\' stands for '/', %XX and %UXXXX for the
// character of that number.
QString unescapedKey(const QByteArray& bytes) {
    const QString key = QString::fromUtf8(bytes);
    QString result;
    result.reserve(key.size());
    qsizetype i = 0;
    while (i < key.size()) {
        const QChar c = key[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        const bool wide = c == u'%' && i + 1 < key.size() && key[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        char16_t value = 0;
        bool number = c == u'%' && i + 1 < key.size() && first + digits <= key.size();
        for (qsizetype d = first; number && d < first + digits; ++d) {
            const int digit = key[d].unicode() < 128 ? hexValue(char(key[d].unicode())) : -1;
            number = digit >= 0;
            value = char16_t(value * 16 + std::max(digit, 0));
        }
        if (number) {
            result += QChar(value);
            i = first + digits;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

void chopTrailingBlanks(QString& text, qsizetype limit) {
    while (text.size() > limit && (text.endsWith(u' ') || text.endsWith(u'\t'))) {
        text.chop(1);
    }
}

// What the characters after a backslash stand for, where they are one.
std::optional<char> simpleEscape(char c) {
    static constexpr std::array<std::pair<char, char>, 11> escapes{{{'a', '\a'},
                                                                    {'b', '\b'},
                                                                    {'f', '\f'},
                                                                    {'n', '\n'},
                                                                    {'r', '\r'},
                                                                    {'t', '\t'},
                                                                    {'v', '\v'},
                                                                    {'"', '"'},
                                                                    {'?', '?'},
                                                                    {'\'', '\''},
                                                                    {'\\', '\\'}}};
    for (const auto& [written, meant] : escapes) {
        if (c == written) {
            return meant;
        }
    }
    return std::nullopt;
}

// A value's text, or none when an unquoted comma makes it a list.
std::optional<QString> unescapedValue(const QByteArray& bytes) {
    QString text;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    const auto skipBlanks = [&] {
        while (i < size && (bytes[i] == ' ' || bytes[i] == '\t')) {
            ++i;
        }
    };
    skipBlanks();
    // Blanks written as escapes or in quotes stay; those before the next
    // such character are trimmed at the end.
    qsizetype keep = 0;
    while (i < size) {
        const char c = bytes[i];
        if (c == '\\') {
            ++i;
            if (i >= size) {
                break;
            }
            const char escaped = bytes[i++];
            if (const std::optional<char> meant = simpleEscape(escaped)) {
                text += QLatin1Char(*meant);
            } else if (escaped == 'x' || (escaped >= '0' && escaped <= '7')) {
                // As many digits as follow, the number cut to 16 bits.
                const int base = escaped == 'x' ? 16 : 8;
                char16_t value = escaped == 'x' ? 0 : char16_t(escaped - '0');
                bool any = escaped != 'x';
                while (i < size) {
                    const int digit = hexValue(bytes[i]);
                    if (digit < 0 || digit >= base) {
                        break;
                    }
                    value = char16_t(value * base + digit);
                    any = true;
                    ++i;
                }
                if (any) {
                    text += QChar(value);
                } else if (i >= size) {
                    break;
                }
            } else if (escaped == '\n' || escaped == '\r') {
                if (i < size && (bytes[i] == '\n' || bytes[i] == '\r') && bytes[i] != escaped) {
                    ++i;
                }
            }
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            isList = true;
            ++i;
            skipBlanks();
            text.clear();
            quoted = false;
            keep = 0;
        } else {
            qsizetype j = i + 1;
            while (j < size && bytes[j] != '\\' && bytes[j] != '"' && bytes[j] != ',') {
                ++j;
            }
            text += QString::fromUtf8(bytes.mid(i, j - i));
            i = j;
        }
    }
    if (isList) {
        return std::nullopt;
    }
    if (!quoted) {
        chopTrailingBlanks(text, keep);
    }
    return text;
}

// "@Kind(...)" names a value of another kind; "@@" stands for one '@'.
std::optional<QString> textOf(const QString& value) {
    if (!value.startsWith(u'@')) {
        return value;
    }
    if (value.endsWith(u')')) {
        if (value.startsWith(QLatin1String("@String("))) {
            return value.mid(8).chopped(1);
        }
        for (const char* kind :
             {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
            if (value.startsWith(QLatin1String(kind))) {
                return std::nullopt;
            }
        }
        if (value == QLatin1String("@Invalid()")) {
            return std::nullopt;
        }
    }
    if (value.startsWith(QLatin1String("@@"))) {
        return value.mid(1);
    }
    return value;
}

// How QSettings looks a key up: without empty parts.
QString normalisedKey(const QString& key) {
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

} // namespace

std::optional<SettingsFileText> SettingsFileText::read(const QString& path) {
    const RegularFileOpen::Result opened = RegularFileOpen::open(path);
    if (!opened.file) {
        return std::nullopt;
    }
    const std::optional<QByteArray> contents = BoundedFileRead::read(*opened.file, maxBytes);
    if (!contents) {
        return std::nullopt;
    }
    return SettingsFileText(*contents);
}

SettingsFileText::SettingsFileText(const QByteArray& contents) {
    const QByteArray data = contents.startsWith("\xef\xbb\xbf") ? contents.mid(3) : contents;
    // A group may come back later in the file: its lines count as one.
    QList<std::pair<QString, QByteArray>> sections;
    QString section;
    qsizetype sectionStart = 0;
    const auto endSection = [&](qsizetype end) {
        if (end > sectionStart || !section.isEmpty()) {
            sections.append({section, data.mid(sectionStart, end - sectionStart)});
        }
    };
    qsizetype pos = 0;
    Line line;
    while (nextLine(data, pos, line)) {
        if (data[line.start] != '[') {
            continue;
        }
        endSection(line.start);
        const qsizetype close = data.indexOf(']', line.start);
        const bool closed = close >= 0 && close < line.start + line.length;
        wellFormed_ = wellFormed_ && closed;
        const QByteArray name =
            data.mid(line.start + 1, (closed ? close : line.start + line.length) - line.start - 1)
                .trimmed();
        if (name.compare("general", Qt::CaseInsensitive) == 0) {
            section.clear();
        } else if (name.compare("%general", Qt::CaseInsensitive) == 0) {
            section = QString::fromLatin1(name.mid(1)) + u'/';
        } else {
            section = unescapedKey(name) + u'/';
        }
        sectionStart = pos;
    }
    endSection(data.size());
    for (const auto& [name, lines] : sections) {
        readSection(name, lines);
    }
}

void SettingsFileText::readSection(const QString& section, const QByteArray& lines) {
    qsizetype pos = 0;
    Line line;
    while (nextLine(lines, pos, line)) {
        if (line.equals < 0) {
            continue;
        }
        const QString key =
            section + unescapedKey(lines.mid(line.start, line.equals - line.start).trimmed());
        const std::optional<QString> value =
            unescapedValue(lines.mid(line.equals + 1, line.start + line.length - line.equals - 1));
        values_.insert(key, value ? textOf(*value) : std::nullopt);
    }
}

std::optional<QString> SettingsFileText::text(const QString& key) const {
    return values_.value(normalisedKey(key));
}
