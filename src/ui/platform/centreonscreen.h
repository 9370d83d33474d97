#pragma once

class QWidget;

// Places a window in the middle of the available area of its screen, frame included.
void centreOnScreen(QWidget* window);
