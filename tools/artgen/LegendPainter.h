#pragma once

#include "layout/LengthUnit.h"

#include <QHash>
#include <QImage>
#include <QString>

class QPainter;

// The upright legend strip of the exported picture: one row per figure kind,
// its picture and its code, in toolbar order, and at the bottom a square of
// exactly one grid cell of the field plan in the unit, marked "3 м" or
// "10 фт".
class LegendPainter {
public:
    static constexpr int kWidth = 284;
    static constexpr int kHeight = 2061;

    // masters: the master pictures by name.
    static QImage paint(const QHash<QString, QImage>& masters, LengthUnit unit);

private:
    static void paintFrame(QPainter& p);
    static void paintRows(QPainter& p, const QHash<QString, QImage>& masters, int top, int bottom);
    static void paintScaleSquare(QPainter& p, int top, LengthUnit unit);
};
