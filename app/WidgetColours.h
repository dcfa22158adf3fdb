#pragma once

#include <QColor>

class QWidget;

// The widget paints its whole background in this colour.
void fillBackground(QWidget* widget, const QColor& colour);

// Text of labels and buttons in this colour.
void setTextColour(QWidget* widget, const QColor& colour);
