#pragma once

class QFont;
class QScreen;

// How much larger than on a 1024x768 till the sale screen is drawn. Fonts, rows and the fixed
// widths of the screen follow the height of the display (in Qt's device-independent pixels, so
// a 4K display that Qt scales counts as the size it is scaled to): a 1920x1080 display, read
// from a step away, shows the sale as a 1024x768 one does. Never below 1: no till's display is
// smaller, and smaller text would not be read.
namespace screenscale {

double of(const QScreen* screen);

// `pixels` drawn `scale` times larger, rounded.
int scaled(int pixels, double scale);

// The font `scale` times larger, in the unit it is given in (points or pixels).
QFont scaledFont(const QFont& font, double scale);

}  // namespace screenscale
