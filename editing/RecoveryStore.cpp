#include "editing/RecoveryStore.h"

#include "editing/FieldDocumentFile.h"
#include "editing/FieldDocumentFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Beside the layout itself, which the format reads as usual.
const QString kDocumentPathKey = QStringLiteral("recoveredFrom");

} // namespace

RecoveryStore::RecoveryStore(QString path) : path_(std::move(path)) {}

QString RecoveryStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery.qvfield");
}

bool RecoveryStore::exists() const {
    return QFileInfo::exists(path_);
}

std::optional<RecoveryStore::Recovered> RecoveryStore::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || file.size() > FieldDocumentFormat::maxFileBytes) {
        return std::nullopt;
    }
    try {
        const QJsonObject root = FieldDocumentFormat::parse(file.readAll());
        return Recovered{FieldDocumentFormat::fromJsonObject(root),
                         root.value(kDocumentPathKey).toString()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RecoveryStore::write(const FieldDocument& document, const QString& documentPath) const {
    QJsonObject root = FieldDocumentFormat::toJsonObject(document);
    root.insert(kDocumentPathKey, documentPath);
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
