#pragma once

#include <QColor>
#include <QtGui/qrgb.h>

class QWidget;

// The dark grey of the caption bar, the window's outline and the tools
// panel's strip.
inline constexpr QRgb captionGrey = qRgb(58, 58, 58);

// The widget paints its whole background in this colour.
void fillBackground(QWidget* widget, const QColor& colour);

// Text of labels and buttons in this colour.
void setTextColour(QWidget* widget, const QColor& colour);
