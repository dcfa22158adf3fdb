#pragma once

#include <QFileInfo>
#include <QString>

// A path below folder, joined as text. QDir::filePath keeps a name that Qt
// takes for absolute as it is, and Qt counts a name starting with a colon as
// a resource path, so an archive entry named ":share/a" would be made beside
// the working folder instead of inside this one.
inline QString pathInside(const QString& folder, const QString& relativePath) {
    return QFileInfo(folder).absoluteFilePath() + u'/' + relativePath;
}
