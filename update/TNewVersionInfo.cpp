/*
 * Turns manifest bytes into a TNewVersionInfo and back. Reading decodes Latin-1, isolates the
 * UpdateSettings section and takes each field from it by plain text search, not by an XML parser,
 * so entities stay undecoded. Writing fills a fixed template and accepts the bytes only if the
 * reader returns the same fields.
 */
#include "update/TNewVersionInfo.h"

QString ExtractTagValue(const QString& openTag, const QString& closeTag, const QString& source) {
    const qsizetype open = source.indexOf(openTag);
    const qsizetype close = source.indexOf(closeTag);
    if (open < 0 || close < 0) {
        return {};
    }
    const qsizetype contentStart = open + openTag.size();
    // In "<a>x</a>" contentStart is 3 and close is 4, giving "x". A negative length would make
    // mid() return everything to the end of source.
    if (close < contentStart) {
        return {};
    }
    return source.mid(contentStart, close - contentStart);
}

TNewVersionInfo ParseNewVersionInfo(const QString& body) {
    TNewVersionInfo info;
    if (body.isEmpty()) {
        return info;
    }
    // Without this section the result is empty, so every field below comes out empty too.
    const QString section = ExtractTagValue(QStringLiteral("<UpdateSettings>"),
                                            QStringLiteral("</UpdateSettings>"), body);
    info.NewVersion =
        ExtractTagValue(QStringLiteral("<NewVersion>"), QStringLiteral("</NewVersion>"), section)
            .left(TNewVersionInfo::MaxVersionLength);
    info.NewFileUrl =
        ExtractTagValue(QStringLiteral("<NewFileUrl>"), QStringLiteral("</NewFileUrl>"), section);
    info.NewFileSignature = ExtractTagValue(QStringLiteral("<NewFileSignature>"),
                                            QStringLiteral("</NewFileSignature>"), section);
    return info;
}

QString ComposeNewVersionInfo(const TNewVersionInfo& info) {
    // The three-argument arg() substitutes in one pass, so "%3A" inside a URL stays as written.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<UpdateSettings>\n"
                          "<NewVersion>%1</NewVersion>\n"
                          "<NewFileUrl>%2</NewFileUrl>\n"
                          "<NewFileSignature>%3</NewFileSignature>\n"
                          "</UpdateSettings>\n")
        .arg(info.NewVersion, info.NewFileUrl, info.NewFileSignature);
}

TNewVersionInfo ParseManifestBody(const QByteArray& body) {
    return ParseNewVersionInfo(QString::fromLatin1(body));
}

std::optional<QByteArray> ComposeManifestBody(const TNewVersionInfo& info) {
    const QString text = ComposeNewVersionInfo(info);
    const QByteArray body = text.toLatin1();
    // toLatin1 turns what it cannot encode into '?', which the comparison
    // below catches along with every other change.
    if (QString::fromLatin1(body) != text) {
        return std::nullopt;
    }
    // A 256-character version reads back as 255 and is rejected here.
    const TNewVersionInfo read = ParseManifestBody(body);
    if (read.NewVersion != info.NewVersion || read.NewFileUrl != info.NewFileUrl ||
        read.NewFileSignature != info.NewFileSignature) {
        return std::nullopt;
    }
    return body;
}
