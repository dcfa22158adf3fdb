#include "editing/MasterPictures.h"

#include "app/AppError.h"
#include "editing/FigureCatalogue.h"

MasterPictures::MasterPictures() {
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        const QString name = QString::fromLatin1(kind.pictureName);
        if (!pictures.contains(name)) {
            pictures.insert(name, TPNGObject::loadFromFile(QStringLiteral(":/art/figures/") + name +
                                                           QStringLiteral(".png")));
        }
    }
}

const TPNGObject& MasterPictures::picture(const QString& name) const {
    const auto it = pictures.constFind(name);
    if (it == pictures.constEnd()) {
        throw AppError(QStringLiteral("Unknown figure picture ") + name);
    }
    return *it;
}
