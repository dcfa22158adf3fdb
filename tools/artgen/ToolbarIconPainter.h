#pragma once

#include <QImage>
#include <QString>

// A toolbar icon: the kind's master picture above its code. Kinds that share
// a picture differ by the code; the picture's size hints at the kind's size
// on the field, so a brick looks a little smaller than a small beam.
class ToolbarIconPainter {
public:
    static constexpr int kWidth = 53;
    static constexpr int kHeight = 61;

    static QImage paint(const QImage& master, const QString& code, int kindSize);

private:
    static int pictureSide(int kindSize);
};
