#pragma once

#include "layout/FieldScale.h"

#include <QRectF>

// Where the playing area lies on the full-size field plan. The program shows
// the plan at 1300 x 1051 and keeps figures out of the strips given by its
// playing-area margins; the plan is drawn so that exactly those strips are
// its border, and a regulation 150 x 120 ft field fills what is inside.
class FieldPlanGeometry {
public:
    static constexpr int kPictureWidth = 3256;
    static constexpr int kPictureHeight = 2632;
    static constexpr int kDisplayWidth = 1300;
    static constexpr int kDisplayHeight = 1051;
    static constexpr int kMarginLeft = 53;
    static constexpr int kMarginTop = 50;
    static constexpr int kMarginRight = 18;
    static constexpr int kMarginBottom = 19;
    static constexpr double kLengthMetres = 45.72; // 150 ft, left to right
    static constexpr double kWidthMetres = 36.58;  // 120 ft, top to bottom
    static constexpr double kGridMetres = FieldScale::planGridMetres;

    // In pixels of the full-size picture.
    static QRectF playingArea();
    static double pixelsPerMetreX();
    static double pixelsPerMetreY();
    static double centreLineX();
    static double middleLineY();
    // One grid square of this side at the plan's scale, rounded to whole
    // pixels.
    static int gridSquarePixels(double gridMetres = kGridMetres);
};
