#pragma once

#include "field/pictures/TPNGObject.h"

#include <QHash>
#include <QString>

// The fourteen full-size figure pictures, loaded once from the built-in
// artwork and never changed.
class MasterPictures {
public:
    MasterPictures();

    // The named picture; an unknown name is a programming error and throws.
    const TPNGObject& picture(const QString& name) const;

private:
    QHash<QString, TPNGObject> pictures_;
};
