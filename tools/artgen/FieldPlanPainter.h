#pragma once

#include <QImage>

class QPainter;

// The full-size field plan: a 150 x 120 ft playing area on grass with a
// 3-metre grid and a strong centre line, inside plain border strips.
class FieldPlanPainter {
public:
    static QImage paint();

private:
    static void paintGrass(QPainter& p);
    static void paintGrid(QPainter& p);
    static void paintCentreLine(QPainter& p);
    static void paintBoundary(QPainter& p);
};
