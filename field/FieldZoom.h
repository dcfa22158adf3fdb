#pragma once

#include <QSize>
#include <QtGlobal>

// The field view's zoom factors: the range, the steps the zoom keys go
// through, and the factor that shows the whole field in an area.
class FieldZoom {
public:
    static constexpr int minPercent = 25;
    static constexpr int maxPercent = 200;

    static qreal clamp(qreal factor);
    // The next step above or below the factor; a factor between steps goes
    // to the nearest step on that side. Stays at the ends of the range.
    static qreal stepIn(qreal factor);
    static qreal stepOut(qreal factor);
    // The largest factor at which the whole field fits in the area, within
    // the range.
    static qreal fitting(QSize field, QSize area);
    // The factor as the zoom box shows it.
    static int percentOf(qreal factor);
};
