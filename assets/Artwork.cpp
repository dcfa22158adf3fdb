#include "assets/Artwork.h"

namespace qv::art {

QString masterPicturePath(const QString& name) {
    return QStringLiteral(":/art/figures/%1.png").arg(name);
}

QString toolbarIconPath(const QString& buttonName) {
    return QStringLiteral(":/art/icons/%1.png").arg(buttonName);
}

} // namespace qv::art
