#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <vector>

// The layout as plain data, independent of widgets and of scrolling: what a
// document saves and restores.

// One placed figure.
struct LayoutFigure {
    QString code;    // its kind code
    QRect box;       // its box in field coordinates (the field picture's pixels)
    quint8 step = 0; // turn, 45 degrees each, 0 .. 7
    // Its own name, as the players call it (FigureName's rules); empty for
    // none. Not part of where it stands: twins are found without it.
    QString name{};

    friend bool operator==(const LayoutFigure&, const LayoutFigure&) = default;
};

// The figures in list order: later ones cover earlier ones.
using LayoutSnapshot = std::vector<LayoutFigure>;
