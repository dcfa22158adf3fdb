#pragma once

#include <QMargins>
#include <QPointF>
#include <QSize>
#include <QString>

// The plan's scale: a regulation 150 x 120 ft field (45.72 x 36.58 m) fills
// the playing area of the field picture. Positions in metres are measured
// from the field's centre: x along its length (negative to the left of the
// centre line), y across it (negative above the middle).
class FieldScale {
public:
    static constexpr double lengthMetres = 45.72;
    static constexpr double widthMetres = 36.58;

    FieldScale(QSize fieldSize, QMargins playingArea);

    QPointF metresFromCentre(QPointF fieldPoint) const;
    // What the status bar shows, e.g. "X −3,4 м   Y 12,0 м".
    static QString readout(QPointF metres);

private:
    QPointF centre_;
    double pixelsPerMetreX_;
    double pixelsPerMetreY_;
};
