/*
 * Keeps one layout as compact JSON at a fixed path and reads it back. The document's path and the
 * time of the change are two extra keys in the layout's own root object, so a single file carries
 * all three. Both read and write catch exceptions from the format and file code and turn them into
 * an empty or false result, which callers have to check.
 */
#include "editing/RecoveryStore.h"

#include "base/BoundedFileRead.h"

#include "editing/FieldDocumentFile.h"
#include "editing/FieldDocumentFormat.h"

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
    QFile file(path_);
    const std::optional<QByteArray> bytes =
        file.open(QIODevice::ReadOnly)
            ? BoundedFileRead::read(file, FieldDocumentFormat::maxFileBytes)
            : std::nullopt;
    if (!bytes) {
        return std::nullopt;
    }
    try {
        const QJsonObject root = FieldDocumentFormat::parse(*bytes);
        QDateTime changedAt =
            QDateTime::fromString(root.value(kChangedAtKey).toString(), Qt::ISODate);
        // A missing or malformed time parses to an invalid QDateTime. The file's own modification
        // time stands in, so such a copy is still recovered.
        if (!changedAt.isValid()) {
            changedAt = QFileInfo(file).lastModified();
        }
        return Recovered{FieldDocumentFormat::fromJsonObject(root),
                         root.value(kDocumentPathKey).toString(), changedAt};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RecoveryStore::write(const FieldDocument& document, const QString& documentPath,
                          const QDateTime& changedAt) const {
    QJsonObject root = FieldDocumentFormat::toJsonObject(document);
    root.insert(kDocumentPathKey, documentPath);
    // UTC text ends in Z, so it reads back as the same instant in another time zone. ISODate drops
    // fractions: 12:00:05.700 comes back as 12:00:05.
    root.insert(kChangedAtKey, changedAt.toUTC().toString(Qt::ISODate));
    try {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        FieldDocumentFile::writeBytes(path_, QJsonDocument(root).toJson(QJsonDocument::Compact));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void RecoveryStore::remove() const {
    QFile::remove(path_);
}
