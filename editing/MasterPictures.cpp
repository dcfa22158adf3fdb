/*
 * Loads the figure pictures into a hash by name when constructed, and hands out references into
 * it, which stay valid only while this object lives.
 */
#include "editing/MasterPictures.h"

#include "assets/Artwork.h"
#include "base/AppError.h"
#include "editing/FigureKindTable.h"

MasterPictures::MasterPictures() {
    for (const char* pictureName : qv::kinds::kMasterPictureNames) {
        const QString name = QString::fromLatin1(pictureName);
        pictures_.insert(
            name, TPNGObject::loadFromFile(qv::art::masterPicturePath(name), PngLimits::builtIn()));
    }
}

const TPNGObject& MasterPictures::picture(const QString& name) const {
    const auto it = pictures_.constFind(name);
    // Checked first, since an end iterator must not be dereferenced.
    if (it == pictures_.constEnd()) {
        throw AppError(QStringLiteral("Unknown figure picture ") + name);
    }
    return *it;
}
