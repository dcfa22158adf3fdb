#pragma once

#include <QObject>
#include <QString>

#include <functional>

class LayoutDocument;

// The layout's file: which one it is, and the commands that make a new
// layout, open one, and save it. A failure is shown with its reason and
// changes nothing.
class LayoutFiles : public QObject {
    Q_OBJECT
public:
    // Each returns the chosen path, or an empty text when the user cancels.
    enum class UnsavedChoice { save, discard, cancel };

    struct Dialogs {
        std::function<QString()> askOpenPath;
        std::function<QString(const QString& suggestedPath)> askSavePath;
        // Asked before another layout (opened or new) replaces unsaved
        // changes, given the layout's name.
        std::function<UnsavedChoice(const QString& name)> askUnsaved;
    };

    LayoutFiles(LayoutDocument& document, Dialogs dialogs, QObject* parent = nullptr);

    // The file the layout was last opened from or saved to; empty for one
    // never saved.
    const QString& path() const { return path_; }
    void setPath(const QString& path);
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

Q_SIGNALS:
    void displayNameChanged(const QString& name);
    // The layout was opened from or saved to this file (an absolute path).
    void fileUsed(const QString& path);

private:
    bool saveTo(const QString& path);
    // Whether the layout may be replaced: saved first, or given up, as the
    // user chooses.
    bool mayReplace();
    void announce();

    LayoutDocument& document_;
    Dialogs dialogs_;
    QString path_;
};
