#pragma once

#include <QHash>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

// The start help picture: five short illustrated steps, in Russian, for
// placing, dragging, turning and deleting figures and for the tools panel.
class HelpPicturePainter {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 461;

    static QImage paint(const QHash<QString, QImage>& masters);

private:
    enum class MouseButton { Left, Middle, Right };

    static void paintHeader(QPainter& p);
    static void paintStep(QPainter& p, int index, const QString& text);
    static QRectF illustrationBox(int index);
    static void paintPlacing(QPainter& p, const QRectF& box, const QHash<QString, QImage>& masters);
    static void paintDragging(QPainter& p, const QRectF& box, const QImage& figure);
    static void paintTurning(QPainter& p, const QRectF& box);
    static void paintDeleting(QPainter& p, const QRectF& box);
    static void paintTools(QPainter& p, const QRectF& box);
    static void paintMouse(QPainter& p, const QRectF& box, MouseButton pressed);
    static void paintPointer(QPainter& p, const QPointF& tip);
};
