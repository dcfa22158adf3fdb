/*
 * Keeps a list of file paths in numbered settings values, the newest in the first. Adding and
 * removing read the stored list, edit it in memory and write it back through one routine that
 * rewrites all places. Listing also drops paths whose file is gone, and then saves the shortened
 * list.
 */
#include "settings/RecentLayouts.h"

#include "settings/TAppConfig.h"

#include <QFileInfo>

namespace {

QString pathOf(int place) {
    return TAppConfig::getKeyPath() + QStringLiteral("RecentLayout") + QString::number(place + 1);
}

// One file may be named by several paths; the list names it once.
QString sameFile(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QStringList RecentLayouts::stored() {
    QStringList paths;
    for (int place = 0; place < mostKept; ++place) {
        const std::optional<QByteArray> value = TAppConfig::readRegValue(
            TAppConfig::RootKey::CurrentUser, pathOf(place), TAppConfig::ValueKind::String);
        // Unused places hold empty text; skipping them closes any gap in the list.
        if (value && !value->isEmpty()) {
            paths.append(QString::fromUtf8(*value));
        }
    }
    return paths;
}

void RecentLayouts::store(const QStringList& paths) {
    for (int place = 0; place < mostKept; ++place) {
        // Places past the end are blanked, or a list cut from 3 paths to 2 would keep its old
        // third.
        const QString path = place < paths.size() ? paths.at(place) : QString();
        TAppConfig::writeRegValue(TAppConfig::RootKey::CurrentUser, pathOf(place), path.toUtf8(),
                                  TAppConfig::ValueKind::String);
    }
}

QStringList RecentLayouts::list() {
    const QStringList all = stored();
    QStringList present;
    for (const QString& path : all) {
        if (QFileInfo(path).isFile()) {
            present.append(path);
        }
    }
    if (present.size() != all.size()) {
        store(present);
    }
    return present;
}

void RecentLayouts::add(const QString& path) {
    const QString added = sameFile(path);
    QStringList paths = stored();
    paths.removeIf([&](const QString& kept) { return sameFile(kept) == added; });
    paths.prepend(added);
    // A new path on a full list makes 9 entries; the oldest falls off.
    store(paths.mid(0, mostKept));
}

void RecentLayouts::remove(const QString& path) {
    const QString removed = sameFile(path);
    QStringList paths = stored();
    if (paths.removeIf([&](const QString& kept) { return sameFile(kept) == removed; }) > 0) {
        store(paths);
    }
}
