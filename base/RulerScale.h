#pragma once

#include <QString>

// A ruler's scale along one edge of a picture: where its value 0 lies, how
// many pixels one unit takes, and the stretch that carries marks. Values
// grow with the pixel positions (to the right, downwards) and are negative
// before the zero.
struct RulerScale {
    double zero = 0;          // pixels
    double pixelsPerUnit = 1; // more than 0
    double first = 0;         // the marks lie from first to last, in pixels
    double last = 0;
    QString unit; // its symbol, e.g. "м" or "фт"

    // The same scale in the pixels of a view that shows each pixel of the
    // picture zoom times as large, the picture's pixel 0 at offset.
    RulerScale viewed(double zoom, double offset) const {
        return {offset + zero * zoom, pixelsPerUnit * zoom, offset + first * zoom,
                offset + last * zoom, unit};
    }
};
