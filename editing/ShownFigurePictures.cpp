/*
 * Hands out figure pictures by code and rotation step. picture looks in its hash first, then for a
 * file through prebuilt, and makes the picture from its master only when there is no file.
 * prebuilt and made are static and bypass the hash.
 */
#include "editing/ShownFigurePictures.h"

#include "assets/Artwork.h"
#include "base/AppError.h"
#include "editing/FigureCatalogue.h"
#include "editing/MasterPictures.h"
#include "field/pictures/FigureTurn.h"

#include <QFile>

ShownFigurePictures::ShownFigurePictures(const MasterPictures& masters) : masters_(masters) {}

const TPNGObject& ShownFigurePictures::picture(const QString& code, quint8 step) {
    // Steps wrap around: with 8 steps to a turn, step 9 shares the entry of step 1.
    const QPair<QString, int> key(code, step % figureStepsPerTurn);
    if (const auto kept = pictures_.constFind(key); kept != pictures_.constEnd()) {
        return *kept;
    }
    const FigureKind* kind = FigureCatalogue::kindForCode(code);
    if (kind == nullptr) {
        throw AppError(QStringLiteral("Unknown figure kind ") + code);
    }
    const auto turn = static_cast<quint8>(key.second);
    std::optional<TPNGObject> shown = prebuilt(*kind, turn);
    if (!shown) {
        shown = made(*kind, turn, masters_);
    }
    // The reference points into the hash, and an insertion may move its entries, so callers should
    // be done with it before asking for another picture.
    return *pictures_.insert(key, *std::move(shown));
}

std::optional<TPNGObject> ShownFigurePictures::prebuilt(const qv::kinds::FigureKind& kind,
                                                        quint8 step) {
    const QString path =
        qv::art::shownPicturePath(QString::fromLatin1(kind.pictureName), kind.size, step);
    // A missing file is an ordinary case: it sends picture on to made.
    if (!QFile::exists(path)) {
        return std::nullopt;
    }
    return TPNGObject::loadFromFile(path);
}

TPNGObject ShownFigurePictures::made(const qv::kinds::FigureKind& kind, quint8 step,
                                     const MasterPictures& masters) {
    return shownFigurePicture(masters.picture(QString::fromLatin1(kind.pictureName)), kind.size,
                              step);
}
