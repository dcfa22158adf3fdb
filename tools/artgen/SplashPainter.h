#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// The splash picture: 156 x 89, sixteen colours. Everything of exactly the
// key colour RGB(128, 0, 128) is see-through on screen, so the panel's
// rounded corners are drawn in it and no other pixel may come out in it.
class SplashPainter {
public:
    static constexpr int kWidth = 156;
    static constexpr int kHeight = 89;

    // Format_Indexed8 with at most 16 colours; the key colour is entry 0.
    static QImage paint();

private:
    static QImage paintTrueColour();
    static QList<QRgb> palette();
    static QImage quantised(const QImage& trueColour, const QList<QRgb>& palette);
};
