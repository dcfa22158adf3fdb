#pragma once

#include <QColor>
#include <QImage>

class QPainter;
class QRectF;

// Button pictures: the two round buttons beside a placed figure, the tools
// button, the tools panel's three command buttons (at rest and under the
// pointer; their text is drawn by the button itself, below the picture) and
// the start help window's close button.
class ButtonPainter {
public:
    static QImage paintRotateButton();
    static QImage paintDeleteButton();
    static QImage paintToolsButton(bool hover);
    static QImage paintMirrorFieldButton(bool hover);
    static QImage paintExportFieldButton(bool hover);
    static QImage paintClearFieldButton(bool hover);
    static QImage paintHelpCloseButton();

    // The signs on the panel buttons, for pictures that explain them.
    static void paintMirrorSign(QPainter& p, const QRectF& box, const QColor& ink);
    static void paintExportSign(QPainter& p, const QRectF& box, const QColor& ink);

private:
    // Draws the rounded face of a panel button; returns the colour for its sign.
    static QColor paintFace(QPainter& p, const QSize& size, bool hover);
    static void paintBadge(QPainter& p);
    static void paintGear(QPainter& p, const QPointF& centre, qreal radius, const QColor& ink,
                          const QColor& hole);
    static void paintBinSign(QPainter& p, const QRectF& box, const QColor& ink);
};
