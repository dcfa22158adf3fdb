/*
 * Recolours a widget through a changed copy of its palette, so the other colour roles keep their
 * values.
 */
#include "widgets/WidgetColours.h"

#include <QPalette>
#include <QWidget>

void fillBackground(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Labels take their text colour from WindowText, buttons from ButtonText.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}
