#pragma once

#include <QImage>
#include <QPoint>
#include <QStringList>

class QWidget;
class TFieldView;

// What the X server tests share: real input through xdotool, and the
// screen as the X server has it.

// Runs xdotool with these arguments; whether it succeeded.
bool xdotool(const QStringList& arguments);

// Lets the window paint and the X server catch up.
void settle();

// What the X server shows where the widget is.
QImage onScreen(QWidget* widget);

// Wheel notches towards the user, down (or right with Ctrl held, until the
// field has moved: the field reads the keyboard's state when it handles a
// notch), with the pointer at spot (global); whether the field moved by
// them.
bool turnWheel(TFieldView* area, QPoint spot, int notches, bool ctrl);
