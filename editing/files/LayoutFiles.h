#pragma once

#include "base/FileStamp.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class LayoutDocument;

// The layout's file: which one it is, and the commands that make a new
// layout, open one, and save it. A failure is shown with its reason and
// changes nothing.
class LayoutFiles : public QObject {
    Q_OBJECT
public:
    // Each returns the chosen path, or an empty text when the user cancels.
    enum class UnsavedChoice { save, discard, cancel };
    // What to do with a file that changed on disk since this window opened
    // or saved it (another window or program wrote it).
    enum class ChangedChoice { replace, saveAs, cancel };

    struct Dialogs {
        std::function<QString()> askOpenPath;
        std::function<QString(const QString& suggestedPath)> askSavePath;
        // Asked before another layout (opened or new) replaces unsaved
        // changes, given the layout's name.
        std::function<UnsavedChoice(const QString& name)> askUnsaved;
        // Asked before the layout replaces a file that changed since, given
        // its name; without it such a file is never replaced.
        std::function<ChangedChoice(const QString& name)> askReplaceChanged;
    };

    LayoutFiles(LayoutDocument& document, Dialogs dialogs, QObject* parent = nullptr);

    // The file the layout was last opened from or saved to; empty for one
    // never saved.
    const QString& path() const { return path_; }
    // stamp: the file as the layout last saw it; none when that is not
    // known (a restored layout), and then replacing it is asked first.
    void setPath(const QString& path, std::optional<FileStamp> stamp = std::nullopt);
    // What the user reads: the file's name, or "Без имени", with a star
    // while there are unsaved changes.
    QString displayName() const;

    // Asks first about unsaved changes, as opening does; whether the new
    // layout is there.
    bool newLayout();
    // Asks for the file.
    void open();
    bool open(const QString& path);
    // Saves to the layout's file, or asks for one when it has none.
    bool save();
    bool saveAs();
    // Whether the file still holds what this window last opened or saved;
    // once another window or program has replaced, changed or removed it,
    // the layout counts as unsaved and changedOnDisk tells why. Runs by
    // itself when the file's folder changes.
    void checkOnDisk();

Q_SIGNALS:
    void displayNameChanged(const QString& name);
    // The layout was opened from or saved to this file (an absolute path).
    void fileUsed(const QString& path);
    // The file no longer holds the layout: what the user reads about it.
    void changedOnDisk(const QString& message);

private:
    bool saveTo(const QString& path);
    // Whether writing over target is what the user wants: not a file made
    // read-only, and not one another window or program wrote meanwhile
    // unless the user says so. May turn into Save as, whose outcome it
    // gives in saved.
    bool mayWrite(const QString& target, bool& saved);
    // Whether the layout may be replaced: saved first, or given up, as the
    // user chooses.
    bool mayReplace();
    void announce();
    // Follows the layout's file, as it is now, for changes by others.
    void watch();

    LayoutDocument& document_;
    Dialogs dialogs_;
    QString path_;
    std::optional<FileStamp> stamp_;
    // The file's folder and the file: a save replaces the file by renaming,
    // another program may write it in place.
    QFileSystemWatcher watcher_;
    // Told once, until the layout is saved or another file opened.
    bool changeNoticed_ = false;
};
