#pragma once

#include "layout/FieldDocument.h"

#include <QDateTime>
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
        // When the layout was last changed; copies without the time give
        // the time they were written.
        QDateTime changedAt;
    };

    explicit RecoveryStore(QString path);

    const QString& path() const { return path_; }

    bool exists() const;
    // None when there is nothing to recover or the copy cannot be read.
    std::optional<Recovered> read() const;
    // Atomic: a crash while writing leaves the previous copy. Failures are
    // dropped: the copy is a safety net, and the next change tries again.
    bool write(const FieldDocument& document, const QString& documentPath,
               const QDateTime& changedAt) const;
    // The same, saying why a copy could not be written.
    std::optional<QString> tryWrite(const FieldDocument& document, const QString& documentPath,
                                    const QDateTime& changedAt) const;
    // Renames a copy that cannot be read out of the way, keeping it for
    // whoever can make sense of it; where it went, none when it could not
    // be moved.
    std::optional<QString> setAside() const;
    void remove() const;

private:
    QString path_;
};
