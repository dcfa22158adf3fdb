/*
 * Makes and checks the file names used around saving: turns an event's name into an offered name,
 * adds a missing extension, reads a picture format from one, and shortens the path in the note.
 * The functions work on text alone and never look at the disk. They share only the constants
 * below, and the offered name must pass the same validity check that callers can use.
 */
#include "editing/sheet/SheetFileName.h"

#include "base/utilsUnit.h"
#include "layout/FieldDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kFallbackName = QStringLiteral("Field");
const QString kSavedPrefix = QStringLiteral("Сохранено: ");
// Characters no desktop takes in a file's name.
const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
// Names Windows keeps for devices, whatever the extension.
const QRegularExpression kDeviceName(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                     QRegularExpression::CaseInsensitiveOption);
// File systems take at most 255 bytes; the extension needs a few.
constexpr qsizetype mostNameBytes = 200;

// The length is tested first, so fits is never asked about a text longer than shortTextLength.
bool fitsLine(const QString& text, const std::function<bool(const QString&)>& fits) {
    return text.size() <= shortTextLength && fits(text);
}

} // namespace

bool SheetFileName::isValidName(const QString& text) {
    // The limit counts UTF-8 bytes, not letters: 100 Cyrillic letters take 200 bytes and pass, 101
    // do not.
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')) ||
        text.endsWith(QLatin1Char(' ')) || text.toUtf8().size() > mostNameBytes ||
        kDeviceName.match(text).hasMatch()) {
        return false;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kForbidden.contains(c)) {
            return false;
        }
    }
    return true;
}

QString SheetFileName::suggest(const QString& eventName, const QString& extension) {
    // A blank name trims to nothing, which isValidName refuses, so it ends as the fallback; " Cup
    // " with "pdf" gives "Cup.pdf".
    const QString name = eventName.trimmed();
    const bool usable = isValidName(name) && name != FieldDocument::defaultEventName;
    return (usable ? name : kFallbackName) + QLatin1Char('.') + extension;
}

QString SheetFileName::savedNote(const QString& path,
                                 const std::function<bool(const QString&)>& fits) {
    const QString whole = kSavedPrefix + QDir::toNativeSeparators(path);
    if (fitsLine(whole, fits)) {
        return whole;
    }
    const QChar separator = QDir::separator();
    QStringList parts = QDir::toNativeSeparators(path).split(separator);
    // Each pass drops the front part and tries again. "/home/ann/a.png" splits into an empty part,
    // "home", "ann" and "a.png", so the first try is "…/home/ann/a.png". The last part is returned
    // even when it does not fit.
    while (parts.size() > 1) {
        parts.removeFirst();
        const QString shortened =
            kSavedPrefix + QStringLiteral("…") + separator + parts.join(separator);
        if (fitsLine(shortened, fits) || parts.size() == 1) {
            return shortened;
        }
    }
    // Reached only for a path without separators, which has no folder to drop.
    return whole;
}

QString SheetFileName::withDefaultExtension(const QString& path, const QString& extension) {
    const QFileInfo file(path);
    // A path ending in a separator names no file and is left alone.
    if (extension.isEmpty() || file.fileName().isEmpty() || !file.suffix().isEmpty()) {
        return path;
    }
    return path + QLatin1Char('.') + extension;
}

SheetFileFormat SheetFileName::pictureFormatOf(const QString& path, SheetFileFormat chosen) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return SheetFileFormat::Png;
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return SheetFileFormat::Jpeg;
    }
    return chosen;
}
