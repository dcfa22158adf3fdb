#pragma once

#include <QImage>
#include <QString>

class QPainter;
class QPainterPath;
class QRectF;

// Draws the fourteen master pictures: top views of the obstacles in red and
// blue on a transparent square, outlined thinly so they still read when
// scaled down to a few dozen pixels. Every picture but the angle is exactly
// symmetric about its vertical centre line; the angle ("figureE") is exactly
// symmetric about its bottom-left to top-right diagonal, corner at the top
// right. Mirroring a layout depends on both.
class FigurePainter {
public:
    // name: a master picture name such as "figureMT"; throws for any other.
    static QImage paint(const QString& name);
    static int sideOf(const QString& name);

private:
    static void paintTemple(QPainter& p, qreal side, qreal innerFraction);
    static void paintCylinder(QPainter& p, qreal side);
    static void paintTree(QPainter& p, qreal side);
    static void paintTriangle(QPainter& p, qreal side, const QColor& outer, const QColor& inner,
                              qreal rimFraction);
    static void paintSmallBeam(QPainter& p, qreal side);
    static void paintMiniM(QPainter& p, qreal side);
    static void paintElbow(QPainter& p, qreal side);
    static void paintGainM(QPainter& p, qreal side);
    static void paintGainMNew(QPainter& p, qreal side);
    static void paintGainMZ(QPainter& p, qreal side);
    static void paintUprightBar(QPainter& p, qreal side, const QColor& ends, const QColor& middle);

    static void fillOutlined(QPainter& p, const QPainterPath& path, const QColor& fill, qreal side);
    static void fillBand(QPainter& p, const QPainterPath& clip, const QRectF& band,
                         const QColor& fill, qreal side);
    static qreal outlineWidth(qreal side);
};
