/*
 * Turns the screen's available height into a scale and applies it to pixel counts, rectangles and
 * fonts, rounding each to a whole pixel.
 */
#include "ui/platform/screenscale.h"

#include <QFont>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace screenscale {

namespace {

constexpr double kBaseHeight = 768.0;

}  // namespace

double of(const QScreen* screen) {
    if (!screen) {
        return 1.0;
    }
    // An available height of 1040 gives 1040 / 768 ≈ 1.354; a height of 600 gives 0.78, which is
    // raised to 1.
    return std::max(1.0, screen->availableGeometry().height() / kBaseHeight);
}

int scaled(int pixels, double scale) {
    return int(std::lround(pixels * scale));
}

QRect scaled(const QRect& rect, double scale) {
    return {scaled(rect.x(), scale), scaled(rect.y(), scale), scaled(rect.width(), scale),
            scaled(rect.height(), scale)};
}

QFont scaledFont(const QFont& font, double scale) {
    QFont larger = font;
    if (font.pointSizeF() > 0) {
        larger.setPointSizeF(font.pointSizeF() * scale);
    } else {
        larger.setPixelSize(scaled(font.pixelSize(), scale));
    }
    return larger;
}

}  // namespace screenscale
