/*
 * Copies the widget's palette, changes only its text colour and sets it back.
 */
#include "ui/platform/textcolour.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
