#pragma once

#include <QFont>
#include <QString>

// Fonts sized in pixels, so that every text of the program has the same size
// whatever the screen's resolution setting.
QFont pixelFont(const QString& family, int pixelSize, bool bold = false);

// Arial, the program's usual face (Liberation Sans where Arial is missing).
QFont arialFont(int pixelSize, bool bold = false);
