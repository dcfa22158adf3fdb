/*
 * Fills names and numbers into fixed resource patterns without checking that the picture exists:
 * "tank", 40 and 3 give ":/art/shown/tank-40-3.qvpx".
 */
#include "assets/Artwork.h"

namespace qv::art {

QString masterPicturePath(const QString& name) {
    return QStringLiteral(":/art/figures/%1.png").arg(name);
}

QString toolbarIconPath(const QString& buttonName) {
    return QStringLiteral(":/art/icons/%1.png").arg(buttonName);
}

QString shownPicturePath(const QString& name, int side, int step) {
    return QStringLiteral(":/art/shown/%1-%2-%3.qvpx").arg(name).arg(side).arg(step);
}

} // namespace qv::art
