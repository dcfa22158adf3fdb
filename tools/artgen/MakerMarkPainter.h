#pragma once

#include <QImage>

class QPainter;

// The maker's mark strip of the exported picture: a dark card whose lines,
// the web address above all, run upright along the strip, read from the
// bottom up.
class MakerMarkPainter {
public:
    static constexpr int kWidth = 418;
    static constexpr int kHeight = 496;

    static QImage paint();

private:
    // The card as read, lying on its side: kHeight wide, kWidth high.
    static QImage paintCard();
};
