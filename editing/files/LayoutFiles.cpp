#include "editing/files/LayoutFiles.h"

#include "base/AppError.h"
#include "base/AtomicFileWrite.h"
#include "base/ErrorDisplay.h"
#include "base/ShortQuote.h"
#include "editing/files/FieldDocumentFile.h"
#include "layout/LayoutDocument.h"

#include <QFileInfo>

namespace {

QString readOnlyText(const QString& path) {
    return QStringLiteral("Файл «") + ShortQuote::of(QFileInfo(path).fileName()) +
           QStringLiteral("» защищён от записи: схема в нём не заменена.");
}

} // namespace

LayoutFiles::LayoutFiles(LayoutDocument& editor, Dialogs dialogs, QObject* parent)
    : QObject(parent), document_(editor), dialogs_(std::move(dialogs)) {
    connect(&document_, &LayoutDocument::modifiedChanged, this, &LayoutFiles::announce);
    // Queued: a save of this window's own is over, its stamp taken, before
    // the changes it made to the folder are looked at.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LayoutFiles::checkOnDisk,
            Qt::QueuedConnection);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LayoutFiles::checkOnDisk,
            Qt::QueuedConnection);
}

void LayoutFiles::setPath(const QString& path, std::optional<FileStamp> stamp) {
    path_ = path;
    stamp_ = stamp;
    watch();
    announce();
}

void LayoutFiles::watch() {
    changeNoticed_ = false;
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty()) {
        watcher_.removePaths(watched);
    }
    // Without a stamp (a restored layout) there is nothing to compare with.
    if (path_.isEmpty() || !stamp_) {
        return;
    }
    const QString target = AtomicFileWrite::finalTarget(path_);
    watcher_.addPaths({QFileInfo(target).absolutePath(), target});
    // A file met again (undoing a new layout) may have changed meanwhile,
    // with nothing more to come from the watcher.
    QMetaObject::invokeMethod(this, &LayoutFiles::checkOnDisk, Qt::QueuedConnection);
}

void LayoutFiles::checkOnDisk() {
    if (changeNoticed_ || path_.isEmpty() || !stamp_) {
        return;
    }
    const std::optional<FileStamp> now = FileStamp::of(AtomicFileWrite::finalTarget(path_));
    if (now == stamp_) {
        return;
    }
    changeNoticed_ = true;
    // The stamp stays as it was, so that saving over the file asks first.
    document_.markUnsaved();
    const QString name = ShortQuote::of(QFileInfo(path_).fileName());
    Q_EMIT changedOnDisk(
        now ? QStringLiteral("Файл «") + name +
                  QStringLiteral("» изменён другим окном или программой: схема в этом окне в нём "
                                 "больше не сохранена.")
            : QStringLiteral("Файл «") + name +
                  QStringLiteral("» удалён или переименован: схема в этом окне больше нигде не "
                                 "сохранена."));
}

QString LayoutFiles::displayName() const {
    const QString name =
        path_.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(path_).fileName();
    return document_.isModified() ? name + QStringLiteral("*") : name;
}

void LayoutFiles::announce() {
    Q_EMIT displayNameChanged(displayName());
}

bool LayoutFiles::newLayout() {
    if (!mayReplace()) {
        return false;
    }
    // Undoing the new layout brings back the one before it, and with it the
    // file it belongs to.
    document_.newLayout([this, before = path_, stamp = stamp_](bool isNew) {
        setPath(isNew ? QString() : before, isNew ? std::nullopt : stamp);
    });
    return true;
}

void LayoutFiles::open() {
    const QString path = dialogs_.askOpenPath ? dialogs_.askOpenPath() : QString();
    if (!path.isEmpty()) {
        open(path);
    }
}

bool LayoutFiles::mayReplace() {
    // Opening starts the history afresh and clears the recovery copy, so
    // unsaved changes would be gone for good; a new layout can be undone,
    // but asking first is what the user expects of both.
    if (!document_.isModified() || !dialogs_.askUnsaved) {
        return true;
    }
    const QString name =
        path_.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(path_).fileName();
    switch (dialogs_.askUnsaved(name)) {
    case UnsavedChoice::save:
        return save();
    case UnsavedChoice::discard:
        return true;
    case UnsavedChoice::cancel:
        break;
    }
    return false;
}

bool LayoutFiles::open(const QString& path) {
    // Taken before reading, so that a write that comes meanwhile counts as a
    // change.
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    try {
        // Read and checked before anything is asked or changed: a bad file
        // changes nothing.
        const FieldDocument document = FieldDocumentFile::read(path);
        if (!mayReplace()) {
            return false;
        }
        document_.load(document);
    } catch (const AppError& error) {
        ErrorDisplay::show(error.text());
        return false;
    }
    setPath(QFileInfo(path).absoluteFilePath(), stamp);
    Q_EMIT fileUsed(path_);
    // What a save killed half-way left beside the file goes with it.
    AtomicFileWrite::removeLeftovers(AtomicFileWrite::finalTarget(path));
    return true;
}

bool LayoutFiles::save() {
    if (!path_.isEmpty() && FileStamp::isReadOnly(AtomicFileWrite::finalTarget(path_))) {
        ErrorDisplay::show(readOnlyText(path_) + QStringLiteral(" Выберите, куда сохранить её."));
        return saveAs();
    }
    return path_.isEmpty() ? saveAs() : saveTo(path_);
}

bool LayoutFiles::saveAs() {
    const QString suggested = path_.isEmpty() ? QStringLiteral("Схема.qvfield") : path_;
    const QString path = dialogs_.askSavePath ? dialogs_.askSavePath(suggested) : QString();
    return !path.isEmpty() && saveTo(path);
}

bool LayoutFiles::mayWrite(const QString& target, bool& saved) {
    saved = false;
    if (FileStamp::isReadOnly(target)) {
        ErrorDisplay::show(readOnlyText(target));
        return false;
    }
    const std::optional<FileStamp> now = FileStamp::of(target);
    const bool ours =
        !path_.isEmpty() && QFileInfo(target) == QFileInfo(AtomicFileWrite::finalTarget(path_));
    if (!now || !ours || now == stamp_) {
        return true;
    }
    const ChangedChoice choice = dialogs_.askReplaceChanged
                                     ? dialogs_.askReplaceChanged(QFileInfo(path_).fileName())
                                     : ChangedChoice::cancel;
    if (choice == ChangedChoice::saveAs) {
        saved = saveAs();
    }
    return choice == ChangedChoice::replace;
}

bool LayoutFiles::saveTo(const QString& path) {
    const QString target = AtomicFileWrite::finalTarget(path);
    if (bool saved = false; !mayWrite(target, saved)) {
        return saved;
    }
    try {
        FieldDocumentFile::write(target, document_.document());
    } catch (const AppError& error) {
        ErrorDisplay::show(error.text());
        return false;
    }
    // The layout keeps the name it was saved under, a link's included.
    path_ = QFileInfo(path).absoluteFilePath();
    stamp_ = FileStamp::of(target);
    watch();
    document_.markSaved();
    announce();
    Q_EMIT fileUsed(path_);
    return true;
}
