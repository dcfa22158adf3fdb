/*
 * Keeps one layout as a JSON file at path_: the format's own object with two more keys, for the
 * document's path and the time of its last change. tryWrite() adds those keys and read() takes
 * them out again, so both must use the same names. Failures come back as none or as a reason text.
 * The store holds nothing but the path, so each call works on the file as it is then.
 */
#include "editing/recovery/RecoveryStore.h"

#include "base/AtomicFileWrite.h"
#include "base/BoundedFileRead.h"
#include "base/RegularFileOpen.h"
#include "base/WriteFailureText.h"

#include "editing/files/FieldDocumentFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Beside the layout itself, which the format reads as usual.
const QString kDocumentPathKey = QStringLiteral("recoveredFrom");
const QString kChangedAtKey = QStringLiteral("changedAt");

} // namespace

RecoveryStore::RecoveryStore(QString path) : path_(std::move(path)) {}

bool RecoveryStore::exists() const {
    return QFileInfo::exists(path_);
}

std::optional<RecoveryStore::Recovered> RecoveryStore::read() const {
    const RegularFileOpen::Result opened = RegularFileOpen::open(path_);
    if (!opened.file) {
        return std::nullopt;
    }
    QFile& file = *opened.file;
    try {
        // The read is bounded by the format's largest file size, and a copy that yields no bytes
        // counts as unreadable.
        const std::optional<QByteArray> bytes =
            BoundedFileRead::read(file, FieldDocumentFormat::maxFileBytes);
        if (!bytes) {
            return std::nullopt;
        }
        const FieldDocumentFormat::Parsed parsed = FieldDocumentFormat::parse(*bytes);
        const QJsonObject& root = parsed.root;
        QDateTime changedAt =
            QDateTime::fromString(root.value(kChangedAtKey).toString(), Qt::ISODate);
        // A missing or malformed time parses as invalid, and the file's own time of writing stands
        // in for it.
        if (!changedAt.isValid()) {
            changedAt = QFileInfo(file).lastModified();
        }
        return Recovered{FieldDocumentFormat::fromParsed(parsed),
                         root.value(kDocumentPathKey).toString(), changedAt};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RecoveryStore::write(const FieldDocument& document, const QString& documentPath,
                          const QDateTime& changedAt) const {
    // tryWrite() returns a reason only on failure, so none means the copy was written.
    return !tryWrite(document, documentPath, changedAt).has_value();
}

std::optional<QString> RecoveryStore::tryWrite(const FieldDocument& document,
                                               const QString& documentPath,
                                               const QDateTime& changedAt) const {
    try {
        QJsonObject root = FieldDocumentFormat::toJsonObject(document);
        root.insert(kDocumentPathKey, documentPath);
        // Written in UTC so that the time reads back the same after a change of time zone. An
        // invalid time becomes an empty text, for which read() falls back on the file's time.
        root.insert(kChangedAtKey, changedAt.toUTC().toString(Qt::ISODate));
        const QString folder = QFileInfo(path_).absolutePath();
        // The folder may not exist before the first copy; if it cannot be made, the write below
        // reports the failure.
        QDir().mkpath(folder);
        const std::optional<int> error =
            AtomicFileWrite::write(path_, QJsonDocument(root).toJson(QJsonDocument::Compact));
        if (error) {
            return WriteFailureText::reason(*error, folder);
        }
        return std::nullopt;
    } catch (const std::exception&) {
        return QStringLiteral("не хватило памяти");
    }
}

std::optional<QString> RecoveryStore::setAside() const {
    // Beside the copies, under a name the folder's listing does not take for
    // one, so that it is neither offered again nor lost.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The first try has no number: for "a.qvfield" the names are "a.qvfield.unreadable", then
        // "a.qvfield.unreadable1", up to 99.
        const QString aside = path_ + QStringLiteral(".unreadable") +
                              (attempt == 0 ? QString() : QString::number(attempt));
        if (QFileInfo::exists(aside)) {
            continue;
        }
        if (QFile::rename(path_, aside)) {
            return aside;
        }
        // Only a taken name leads to the next one; when the rename itself fails the search ends
        // and the copy stays where it was.
        break;
    }
    return std::nullopt;
}

void RecoveryStore::remove() const {
    QFile::remove(path_);
}
