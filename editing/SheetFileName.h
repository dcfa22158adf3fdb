#pragma once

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
    // "Сохранено: <path>". Where fits says the text is too long, the folders
    // at the path's front give way to "…" one by one; the file's own name
    // always stays.
    static QString savedNote(const QString& path, const std::function<bool(const QString&)>& fits);
};
