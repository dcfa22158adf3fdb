#pragma once

#include "editing/FieldDocument.h"

#include <QString>

#include <optional>

// The copy of a layout with unsaved changes, kept in the user's data folder
// so that neither closing nor a crash loses it.
class RecoveryStore {
public:
    struct Recovered {
        FieldDocument document;
        // The file the layout was last opened from or saved to; empty for a
        // layout never saved.
        QString documentPath;
    };

    explicit RecoveryStore(QString path = defaultPath());

    // In the per-user data folder of the program.
    static QString defaultPath();
    const QString& path() const { return path_; }

    bool exists() const;
    // None when there is nothing to recover or the copy cannot be read.
    std::optional<Recovered> read() const;
    // Atomic: a crash while writing leaves the previous copy. Failures are
    // dropped: the copy is a safety net, and the next change tries again.
    bool write(const FieldDocument& document, const QString& documentPath) const;
    void remove() const;

private:
    QString path_;
};
