/*
 * Maps errno values to Russian reasons, grouping codes that mean the same to the user; a code
 * without its own case gets a general sentence.
 */
#include "base/WriteFailureText.h"

#include <QDir>

#include <cerrno>

QString WriteFailureText::reason(int code, const QString& folder) {
    const QString where =
        QStringLiteral("«") + QDir::toNativeSeparators(folder) + QStringLiteral("»");
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись в папку ") + where;
    case ENOSPC:
    // An exhausted quota reads as a full disk, though the disk itself may have room.
    case EDQUOT:
        return QStringLiteral("на диске не хватает места");
    case EROFS:
        return QStringLiteral("диск с папкой ") + where +
               QStringLiteral(" доступен только для чтения");
    case ENOENT:
    // ENOTDIR means a part of the path is not a folder.
    case ENOTDIR:
        return QStringLiteral("папки ") + where + QStringLiteral(" больше нет");
    case EISDIR:
        return QStringLiteral("на месте файла — папка с тем же именем");
    case ENAMETOOLONG:
        return QStringLiteral("имя файла слишком длинное");
    case EFBIG:
        return QStringLiteral("файл слишком большой для этого диска");
    case EIO:
        return QStringLiteral("ошибка записи на диск");
    default:
        return QStringLiteral("система не дала записать файл");
    }
}

QString WriteFailureText::detail(int code) {
    // qt_error_string takes -1 as the current errno, so code should be the number saved at the
    // failure.
    return QStringLiteral("Подробности: ") + qt_error_string(code);
}
