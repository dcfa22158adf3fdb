#pragma once

// Colours and type shared by every picture, so the set reads as one family.

#include <QColor>
#include <QFont>

namespace artgen::style {

// Bunker colours: the red and blue of the inflatable obstacles.
inline const QColor kRed{214, 38, 42};
inline const QColor kRedDark{160, 24, 30};
inline const QColor kBlue{28, 92, 204};
inline const QColor kBlueLight{66, 134, 232};
inline const QColor kBlueDark{20, 60, 150};
inline const QColor kOutline{28, 28, 32};

// The program's own chrome: the caption bar grey and its lighter companions.
inline const QColor kChrome{58, 58, 58};
inline const QColor kChromeLight{96, 96, 96};
inline const QColor kChromeText{51, 51, 51};
inline const QColor kPanel{244, 244, 242};
inline const QColor kPanelBorder{200, 200, 198};
inline const QColor kAccent{232, 96, 28};

// Field plan colours.
inline const QColor kGrass{86, 158, 70};
inline const QColor kGrassAlt{96, 170, 79};
inline const QColor kFieldMargin{240, 242, 236};
inline const QColor kFieldInk{52, 56, 52};

// Arial is what the program's windows use; fontconfig maps it to Liberation
// Sans. Pixel sizes keep the pictures independent of the screen's DPI.
inline QFont arial(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace artgen::style
