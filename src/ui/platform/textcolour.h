#pragma once

class QColor;
class QWidget;

// Draws a label's text in `colour` through its palette. A style sheet would do the same but
// takes the widget out of the font its window gives it: on a larger screen its text would stay
// at the desktop's size while the rest of the window grows.
void setTextColour(QWidget* widget, const QColor& colour);
