/*
 * Finds a figure's picture by trying the kept map, then the prebuilt file, then the master
 * picture, and keeps what it found. loadAhead() can read the prebuilt files on a pool thread into
 * a separate map; the next picture() call merges that map into the kept one, so the worker never
 * touches the members.
 */
#include "layout/ShownFigurePictures.h"

#include "assets/Artwork.h"
#include "base/AppError.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"

#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

ShownFigurePictures& ShownFigurePictures::shared() {
    static ShownFigurePictures pictures;
    return pictures;
}

ShownFigurePictures::Pictures ShownFigurePictures::readAllPrebuilt() {
    Pictures pictures;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        for (quint8 step = 0; step < figureStepsPerTurn; ++step) {
            if (std::optional<TPNGObject> shown = prebuilt(kind, step)) {
                // Taken while shown still holds the picture: the next line moves it out.
                const QImage image = shown->toPremultipliedImage();
                pictures.insert({QString::fromLatin1(kind.code), step}, {*std::move(shown), image});
            }
        }
    }
    return pictures;
}

void ShownFigurePictures::loadAhead(QThreadPool& pool) {
    // loading_ stays valid until picture() merges the result; after that, a filled map is what
    // stops a second read.
    if (!loading_.isValid() && pictures_.isEmpty()) {
        loading_ = QtConcurrent::run(&pool, &ShownFigurePictures::readAllPrebuilt);
    }
}

const ShownFigurePicture& ShownFigurePictures::picture(const QString& code, quint8 step,
                                                       const MasterPictures& masters) {
    if (loading_.isValid()) {
        // result() waits if the read is still running. Clearing loading_ afterwards makes the
        // merge happen once.
        pictures_.insert(loading_.result());
        loading_ = {};
    }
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
        shown = made(*kind, turn, masters);
    }
    const QImage image = shown->toPremultipliedImage();
    // The reference points into pictures_, where a later insert may move the entries, so it must
    // not be held across another call for a picture.
    return *pictures_.insert(key, {*std::move(shown), image});
}

std::optional<TPNGObject> ShownFigurePictures::prebuilt(const qv::kinds::FigureKind& kind,
                                                        quint8 step) {
    const QString path =
        qv::art::shownPicturePath(QString::fromLatin1(kind.pictureName), kind.size, step);
    // A missing file is an ordinary answer: picture() goes on to made(), and readAllPrebuilt()
    // passes over the step.
    if (!QFile::exists(path)) {
        return std::nullopt;
    }
    return TPNGObject::loadPlanes(path);
}

TPNGObject ShownFigurePictures::made(const qv::kinds::FigureKind& kind, quint8 step,
                                     const MasterPictures& masters) {
    return shownFigurePicture(masters.picture(QString::fromLatin1(kind.pictureName)), kind.size,
                              step);
}
