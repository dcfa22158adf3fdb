#pragma once

#include <QImage>

#include <optional>

class QPainter;

// The full-size field plan: a 150 x 120 ft playing area on grass mown in
// 3-metre stripes, with a strong centre line, inside plain border strips.
// The program shows it without a grid and lays the grid of the user's unit
// on it (PlanGridLayer); painted with a grid it is what that lays on.
class FieldPlanPainter {
public:
    // With a grid every gridMetres from the centre and middle lines.
    static QImage paint(std::optional<double> gridMetres = std::nullopt);

private:
    static void paintGrass(QPainter& p);
    static void paintGridAndMiddleLine(QPainter& p, std::optional<double> gridMetres);
    static void paintCentreLine(QPainter& p);
    static void paintBoundary(QPainter& p);
};
