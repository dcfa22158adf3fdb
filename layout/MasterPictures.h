#pragma once

#include "field/pictures/TPNGObject.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <optional>

class QThreadPool;

// The fourteen full-size figure pictures, loaded from the built-in artwork
// and never changed. Nothing needs them before the first figure is placed,
// so they are decoded only then, or ahead of it on a background thread.
// Used from the thread that made it.
class MasterPictures {
public:
    MasterPictures();

    // Decodes the pictures on a thread of pool from now on. Once; later
    // calls, or calls after the pictures are there, do nothing.
    void loadAhead(QThreadPool& pool);

    // The named picture; an unknown name is a programming error and throws.
    // The first call decodes the pictures, or waits for loadAhead's work.
    const TPNGObject& picture(const QString& name) const;

private:
    using Pictures = QHash<QString, TPNGObject>;
    static Pictures decodeAll();
    const Pictures& pictures() const;

    mutable QFuture<Pictures> loading_;
    mutable std::optional<Pictures> pictures_;
};
