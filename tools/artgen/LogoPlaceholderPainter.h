#pragma once

#include <QImage>

class QPainter;

// The logo the export uses until the user loads their own: an empty frame
// that says where their logo goes and what size it should be.
class LogoPlaceholderPainter {
public:
    static constexpr int kSide = 435;

    static QImage paint();
    // A framed landscape: "a picture goes here".
    static void paintPictureSign(QPainter& p, const QRectF& box);
};
