#include "editing/export/SheetFileTarget.h"

#include "base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

void SheetFileTarget::check(const QString& path) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        throw AppError(QStringLiteral("папка не существует"));
    }
    if (target.isDir()) {
        throw AppError(QStringLiteral("по этому пути находится папка"));
    }
}

void SheetFileTarget::checkWritable(const QString& path) {
    check(path);
    // Made and removed beside the target, as the save itself will.
    QTemporaryFile probe(
        QFileInfo(path).absoluteDir().filePath(QStringLiteral(".quorvane-XXXXXX")));
    if (!probe.open()) {
        throw AppError(QStringLiteral("в папку нельзя записать (%1)").arg(probe.errorString()));
    }
}

void SheetFileTarget::writeBytes(const QByteArray& bytes, const QString& path) {
    check(path);
    // QSaveFile writes to a temporary file beside the target and renames it
    // into place on commit; dropped uncommitted, it removes the temporary.
    QSaveFile file(path);
    // Unbuffered, so that a write failing only when flushed (a full disk)
    // is never missed and a cut-off file never replaces the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw AppError(QStringLiteral("не удалось создать файл (%1)").arg(file.errorString()));
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppError(QStringLiteral("не удалось записать файл (%1)").arg(file.errorString()));
    }
}
