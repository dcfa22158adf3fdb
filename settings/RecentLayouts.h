#pragma once

#include <QStringList>

// The layouts opened or saved last, newest first, at most mostKept, kept in
// the program's settings beside its flags (RecentLayout1 … RecentLayout8).
// A file that is gone is dropped as the list is read.
class RecentLayouts {
public:
    static constexpr int mostKept = 8;

    // The files that still exist, newest first.
    static QStringList list();
    // Puts path first, once, and keeps the newest mostKept.
    static void add(const QString& path);
    static void remove(const QString& path);

private:
    static QStringList stored();
    static void store(const QStringList& paths);
};
