/*
 * Holds the decoded master pictures behind one gate: pictures() fills the store on first need,
 * from the background work if loadAhead started it and on the calling thread otherwise. The
 * members are mutable because this filling happens inside const calls.
 */
#include "layout/MasterPictures.h"

#include "assets/Artwork.h"
#include "base/AppError.h"
#include "layout/FigureKindTable.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

MasterPictures::MasterPictures() = default;

MasterPictures::Pictures MasterPictures::decodeAll() {
    Pictures pictures;
    for (const char* pictureName : qv::kinds::kMasterPictureNames) {
        const QString name = QString::fromLatin1(pictureName);
        pictures.insert(
            name, TPNGObject::loadFromFile(qv::art::masterPicturePath(name), PngLimits::builtIn()));
    }
    return pictures;
}

void MasterPictures::loadAhead(QThreadPool& pool) {
    if (pictures_ || loading_.isValid()) {
        return;
    }
    loading_ = QtConcurrent::run(&pool, &MasterPictures::decodeAll);
}

const MasterPictures::Pictures& MasterPictures::pictures() const {
    if (!pictures_) {
        // A failure on the background thread comes out of result() here.
        pictures_ = loading_.isValid() ? loading_.result() : decodeAll();
        // Reached only once the pictures are stored. If result() throws, the future stays, and the
        // next call meets the same failure.
        loading_ = {};
    }
    return *pictures_;
}

const TPNGObject& MasterPictures::picture(const QString& name) const {
    const Pictures& all = pictures();
    const auto it = all.constFind(name);
    if (it == all.constEnd()) {
        throw AppError(QStringLiteral("Unknown figure picture ") + name);
    }
    return *it;
}
