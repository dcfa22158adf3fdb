#include "editing/LayoutFiles.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "editing/FieldDocumentFile.h"
#include "layout/LayoutDocument.h"

#include <QFileInfo>

LayoutFiles::LayoutFiles(LayoutDocument& document, Dialogs dialogs, QObject* parent)
    : QObject(parent), document_(document), dialogs_(std::move(dialogs)) {
    connect(&document_, &LayoutDocument::modifiedChanged, this, &LayoutFiles::announce);
}

void LayoutFiles::setPath(const QString& path) {
    path_ = path;
    announce();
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
    document_.newLayout(
        [this, before = path_](bool isNew) { setPath(isNew ? QString() : before); });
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
    setPath(QFileInfo(path).absoluteFilePath());
    Q_EMIT fileUsed(path_);
    return true;
}

bool LayoutFiles::save() {
    return path_.isEmpty() ? saveAs() : saveTo(path_);
}

bool LayoutFiles::saveAs() {
    const QString suggested = path_.isEmpty() ? QStringLiteral("Схема.qvfield") : path_;
    const QString path = dialogs_.askSavePath ? dialogs_.askSavePath(suggested) : QString();
    return !path.isEmpty() && saveTo(path);
}

bool LayoutFiles::saveTo(const QString& path) {
    try {
        FieldDocumentFile::write(path, document_.document());
    } catch (const AppError& error) {
        ErrorDisplay::show(error.text());
        return false;
    }
    path_ = QFileInfo(path).absoluteFilePath();
    document_.markSaved();
    announce();
    Q_EMIT fileUsed(path_);
    return true;
}
