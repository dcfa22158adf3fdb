#pragma once

#include <QImage>

class QPainter;

// The full-size field plan: a 150 x 120 ft playing area on grass with a
// 3-metre grid, a strong centre line, and metre scales in the top and left
// border strips.
class FieldPlanPainter {
public:
    static QImage paint();

private:
    static void paintGrass(QPainter& p);
    static void paintGrid(QPainter& p);
    static void paintCentreLine(QPainter& p);
    static void paintBoundary(QPainter& p);
    static void paintTopScale(QPainter& p);
    static void paintLeftScale(QPainter& p);
    static void paintUnit(QPainter& p);
};
