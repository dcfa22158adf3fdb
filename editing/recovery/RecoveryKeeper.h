#pragma once

#include "editing/recovery/RecoveryStore.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

class LayoutDocument;

// Keeps the recovery copy in step with the layout: at most a second after
// the first change not yet in the copy it writes the layout while it has
// unsaved changes, and removes the copy once nothing is unsaved. A burst of
// changes is written once, and steady editing, which never pauses, still
// gets a copy every second; while a gesture is held (a drag), which is no
// change yet, the copy waits for its end so that no drag pays for it.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The longest a change waits to be in the copy.
    static constexpr int pauseMs = 1000;

    // documentPath tells the file the layout belongs to, if any.
    RecoveryKeeper(const LayoutDocument& document, RecoveryStore store,
                   std::function<QString()> documentPath, QObject* parent = nullptr);

    // Tells whether the user is in the middle of a gesture; the copy waits
    // for its end.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }

    const RecoveryStore& store() const { return store_; }
    // Writes or removes the copy now, as the layout stands.
    void flush();
    // Keeps a layout restored from another copy, last changed at changedAt,
    // in this copy at once; whether it was written.
    bool keepRestored(const QDateTime& changedAt);
    // The question that offers a copy back: the layout's name and the time
    // of its last change.
    static QString question(const RecoveryStore::Recovered& recovered);

    // How many copies were written, for tests and benchmarks.
    int writeCount() const { return writes_; }

Q_SIGNALS:
    // A copy could not be written: said once, until a copy is written again.
    void trouble(const QString& message);

private:
    void writeWhenIdle();

    const LayoutDocument& document_;
    std::function<bool()> busy_;
    RecoveryStore store_;
    std::function<QString()> documentPath_;
    QTimer pause_;
    QDateTime lastChange_;
    int writes_ = 0;
    bool troubleSaid_ = false;
};
