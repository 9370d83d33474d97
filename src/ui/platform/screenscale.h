#pragma once

class QFont;
class QRect;
class QScreen;

// How much larger than on a 1024x768 till a screen is drawn. Fonts, rows and the fixed
// widths of the screen follow the height of the display (in Qt's device-independent pixels, so
// a 4K display that Qt scales counts as the size it is scaled to): a 1920x1080 display, read
// from a step away, shows the sale as a 1024x768 one does. Never below 1: no till's display is
// smaller, and smaller text would not be read. Every window of the till follows it: the sale
// screen and its dialogs alike.
namespace screenscale {

double of(const QScreen* screen);

// `pixels` drawn `scale` times larger, rounded.
int scaled(int pixels, double scale);
// A place laid out for 1024x768 (position and size), `scale` times larger.
QRect scaled(const QRect& rect, double scale);

// The font `scale` times larger, in the unit it is given in (points or pixels).
QFont scaledFont(const QFont& font, double scale);

}  // namespace screenscale
