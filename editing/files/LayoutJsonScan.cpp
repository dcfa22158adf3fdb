#include "editing/files/LayoutJsonScan.h"

#include "base/AppError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>
#include <vector>

namespace {

// Where the scan stands inside one object or list.
struct Frame {
    bool isObject = false;
    bool expectsKey = false;
    // The object is the root's "logo".
    bool isLogo = false;
    // The key just read, for the two keys that matter.
    bool keyIsLogo = false;
    bool keyIsPng = false;
};

struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

[[noreturn]] void refuse(const QString& why) {
    throw AppError(why);
}

[[noreturn]] void refuseTooMuchStructure() {
    refuse(QStringLiteral("Это не схема Quorvane: кроме логотипа в ней больше ") +
           QString::number(LayoutJsonScan::maxStructureBytes >> 20) +
           QStringLiteral(" МБ данных."));
}

// The end of the string whose opening quote is at, just past its closing
// quote; the file's end when it has none (the parser refuses that).
qsizetype stringEnd(const QByteArray& json, qsizetype at) {
    const char* data = json.constData();
    const qsizetype size = json.size();
    for (qsizetype i = at + 1; i < size;) {
        // Straight to the next quote: the logo's text is most of the file.
        const void* quote = std::memchr(data + i, '"', std::size_t(size - i));
        if (quote == nullptr) {
            return size;
        }
        const qsizetype end = static_cast<const char*>(quote) - data;
        qsizetype backslashes = 0;
        while (end - 1 - backslashes > at && data[end - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return end + 1;
        }
        i = end + 1;
    }
    return size;
}

bool spanIs(const QByteArray& json, Span span, const char* text) {
    return QByteArrayView(json.constData() + span.begin, span.end - span.begin) ==
           QByteArrayView(text);
}

QByteArray unescaped(const QByteArray& raw) {
    if (!raw.contains('\\')) {
        return raw;
    }
    // Escapes are rare here (a script may write "\/"); the parser undoes
    // them, on a text that is the logo's alone.
    const QJsonDocument one = QJsonDocument::fromJson("[\"" + raw + "\"]");
    return one.array().at(0).toString().toLatin1();
}

class Scanner {
public:
    explicit Scanner(const QByteArray& json) : json_(json) {}

    std::optional<Span> logoSpan() {
        const char* data = json_.constData();
        const qsizetype size = json_.size();
        for (qsizetype i = 0; i < size; ++i) {
            // Once more than a layout's structure has gone by outside the
            // logo, the rest of the file cannot change the answer.
            if (i - logoBytes() > LayoutJsonScan::maxStructureBytes) {
                refuseTooMuchStructure();
            }
            const char c = data[i];
            if (c == '"') {
                const qsizetype end = stringEnd(json_, i);
                onString({i + 1, std::max(i + 1, end - 1)});
                i = end - 1;
            } else if (c == '{' || c == '[') {
                open(c == '{');
            } else if (c == '}' || c == ']') {
                if (!frames_.empty()) {
                    frames_.pop_back();
                }
            } else if (c == ',' && !frames_.empty() && frames_.back().isObject) {
                frames_.back().expectsKey = true;
            }
        }
        return logo_;
    }

private:
    qsizetype logoBytes() const { return logo_ ? logo_->end - logo_->begin : 0; }

    void open(bool isObject) {
        if (int(frames_.size()) >= LayoutJsonScan::maxDepth) {
            refuse(QStringLiteral("Файл схемы повреждён: в нём слишком глубокая вложенность."));
        }
        Frame frame;
        frame.isObject = isObject;
        frame.expectsKey = isObject;
        frame.isLogo = isObject && frames_.size() == 1 && frames_.front().keyIsLogo;
        frames_.push_back(frame);
    }

    void onString(Span span) {
        if (frames_.empty()) {
            return;
        }
        Frame& frame = frames_.back();
        if (frame.isObject && frame.expectsKey) {
            frame.expectsKey = false;
            frame.keyIsLogo = frames_.size() == 1 && spanIs(json_, span, "logo");
            frame.keyIsPng = frame.isLogo && spanIs(json_, span, "png");
            if (frame.keyIsLogo && ++logoKeys_ > 1) {
                refuse(QStringLiteral("Файл схемы повреждён: логотип указан дважды."));
            }
            return;
        }
        if (frame.isObject && frame.keyIsPng) {
            if (logo_) {
                refuse(QStringLiteral("Файл схемы повреждён: логотип указан дважды."));
            }
            logo_ = span;
        }
    }

    const QByteArray& json_;
    std::vector<Frame> frames_;
    std::optional<Span> logo_;
    int logoKeys_ = 0;
};

} // namespace

LayoutJsonScan::Parts LayoutJsonScan::split(const QByteArray& json) {
    const std::optional<Span> logo = Scanner(json).logoSpan();
    const qsizetype logoBytes = logo ? logo->end - logo->begin : 0;
    if (json.size() - logoBytes > maxStructureBytes) {
        refuseTooMuchStructure();
    }
    if (!logo) {
        return {json, std::nullopt};
    }
    Parts parts;
    parts.structure.reserve(json.size() - logoBytes);
    parts.structure.append(json.constData(), logo->begin);
    parts.structure.append(json.constData() + logo->end, json.size() - logo->end);
    parts.logoBase64 = unescaped(json.mid(logo->begin, logoBytes));
    return parts;
}
