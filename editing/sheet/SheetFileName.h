#pragma once

#include "editing/export/SheetFileChoice.h"

#include <QString>

#include <functional>

// The names the saved sheet goes by: the one offered when saving, and the
// note the status line shows once it is saved.
class SheetFileName {
public:
    // "<event's name>.<extension>" where the event's name, trimmed, makes a
    // valid file name on every desktop and is not the placeholder text;
    // "Field.<extension>" otherwise.
    static QString suggest(const QString& eventName, const QString& extension);
    // Whether text can be a file's name as it is.
    static bool isValidName(const QString& text);
    // The path with ".<extension>" added where the file's name has no
    // extension at all, as the save dialogs add one.
    static QString withDefaultExtension(const QString& path, const QString& extension);
    // The picture format a path names by its extension (jpg, jpeg, png, in
    // any case); chosen where it names neither.
    static SheetFileFormat pictureFormatOf(const QString& path, SheetFileFormat chosen);
    // "Сохранено: <path>". Where fits says the text is too long, the folders
    // at the path's front give way to "…" one by one; the file's own name
    // always stays.
    static QString savedNote(const QString& path, const std::function<bool(const QString&)>& fits);
};
