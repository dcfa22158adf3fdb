// The recovery folder as a previous run may leave it: copies, lock files
// and the older single copy, their names and contents taken from the input
// ("name\ncontents", entries split by a NUL byte). Listing the copies left
// never offers this window's own, reading one never throws, and a copy
// that cannot be read is set aside whole, never deleted.
#include "FuzzSupport.h"

#include "editing/recovery/RecoveryFolder.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kMostEntries = 8;

QString entryName(const QByteArray& line) {
    QString name = QString::fromUtf8(line).left(40);
    name.replace(u'/', u'_');
    if (name.isEmpty() || name == u"." || name == u"..") {
        name = QStringLiteral("copy");
    }
    return name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString root = FuzzSupport::scratch() + QStringLiteral("/recovery-run");
    QDir(root).removeRecursively();
    const QString folder = root + QStringLiteral("/recovery");
    QDir().mkpath(folder);
    const QString older = root + QStringLiteral("/recovery.qvfield");
    const QList<QByteArray> entries = FuzzSupport::bytes(data, size).split('\0');
    for (int i = 0; i < entries.size() && i < kMostEntries; ++i) {
        const qsizetype cut = entries[i].indexOf('\n');
        const QByteArray contents = cut < 0 ? QByteArray() : entries[i].mid(cut + 1);
        const QString name = entryName(entries[i].left(cut < 0 ? entries[i].size() : cut));
        QFile file(i == 0 ? older : QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(contents);
        }
    }
    const RecoveryFolder recovery(folder, {older});
    const QString own = QFileInfo(recovery.ownCopy().store().path()).absoluteFilePath();
    for (LockedRecoveryCopy& left : recovery.takeLeftCopies()) {
        const QString path = left.store().path();
        if (QFileInfo(path).absoluteFilePath() == own) {
            FuzzSupport::broken("a window never offers its own copy");
        }
        if (left.store().read()) {
            continue;
        }
        QFile copy(path);
        const QByteArray before = copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
        copy.close();
        const std::optional<QString> aside = left.setAside();
        QFile kept(aside.value_or(path));
        if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != before) {
            FuzzSupport::broken("a copy that cannot be read is kept whole");
        }
    }
    (void)recovery.othersRunning();
    return 0;
}
