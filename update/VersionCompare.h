#pragma once

#include <QString>
#include <QtGlobal>

// The program's own four-part version, "0.0.0.0" when the build carries none.
QString ReadOwnVersion();

// Removes the first "."-separated component from version and returns its
// value; -1 for anything that is not a valid integer.
qint32 CutVersionPart(QString& version);

// True when offered names a newer version than own.
bool IsNewerVersion(QString own, QString offered);
