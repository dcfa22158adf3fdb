#pragma once

#include <QImage>

// Small pictures of the program itself: the application icon (a field with
// a bunker on it), the about window's icon and the web-link icon.
class IconPainter {
public:
    // Drawn for each size rather than scaled, so small sizes stay crisp.
    static QImage paintAppIcon(int side);
    static QImage paintAboutIcon();
    static QImage paintLinkIcon();
    // A white curved arrow on a clear ground for the caption bar: undo turns
    // back to the left, redo forward to the right.
    static QImage paintUndoIcon();
    static QImage paintRedoIcon();
    // Dark marks on a clear ground for the status line's switches: a bunker
    // and its mirror image across a dashed line (symmetry), a grid of dots
    // with a square on it (snapping to the grid), and a tape with ticks
    // (the measuring line).
    static QImage paintSymmetryIcon();
    static QImage paintSnapIcon();
    static QImage paintRulerIcon();
    static QImage paintSightIcon();
    static QImage paintPropertiesIcon();
};
