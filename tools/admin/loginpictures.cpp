/*
 * Paints the sign-on pictures in code instead of shipping them. fileNames lists the five JPEG
 * names, and draw maps a name to background, button or closeGlyph, taking hover from the "_1"
 * name. Every picture is RGB32 without transparency and is filled first with the colour it will
 * sit on: `kPaper` for the button, `kBand` for the close glyph. The background paints the band,
 * its arcs and a title that is drawn only when the default font has every character of it.
 */
#include "loginpictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The button and the glyph are JPEGs without transparency: their corners are painted in the
// colour of the background they sit on.
const QColor kBand(42, 111, 201);
// The light colour under the band, and the colour the button's corners are filled with.
const QColor kPaper(244, 247, 251);

constexpr int kBackgroundWidth = 420;
constexpr int kBackgroundHeight = 300;
constexpr int kBandHeight = 96;

bool fontShows(const QFont& font, const QString& text) {
    // A font lacking a character would draw placeholder boxes; fontShows makes the caller skip the
    // title altogether in that case.
    const QFontMetrics metrics(font);
    for (QChar c : text) {
        if (!metrics.inFont(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QStringList LoginPictures::fileNames() {
    return {QStringLiteral("login_bg.jpg"), QStringLiteral("login_0.jpg"),
            QStringLiteral("login_1.jpg"), QStringLiteral("close_0.jpg"),
            QStringLiteral("close_1.jpg")};
}

QImage LoginPictures::draw(const QString& fileName) {
    // Tested before the "login_" prefix, which this name also has.
    if (fileName == QLatin1String("login_bg.jpg")) {
        return background();
    }
    if (fileName.startsWith(QLatin1String("login_"))) {
        return button(fileName == QLatin1String("login_1.jpg"));
    }
    if (fileName.startsWith(QLatin1String("close_"))) {
        return closeGlyph(fileName == QLatin1String("close_1.jpg"));
    }
    return {};
}

QImage LoginPictures::background() {
    QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(0, 0, kBackgroundWidth, kBandHeight, kBand);
    // Two soft arcs give the band some depth without a gradient under the close glyph.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 22));
    // The centres lie below the band. Example: the first is at (327.6, 153.6) with a vertical
    // radius of 120, so it reaches up to y 33.6; the paper fill below then covers everything under
    // the band, leaving only arcs inside it.
    painter.drawEllipse(QPointF(kBackgroundWidth * 0.78, kBandHeight * 1.6), 170, 120);
    painter.drawEllipse(QPointF(kBackgroundWidth * 0.95, kBandHeight * 1.9), 150, 110);
    painter.fillRect(0, kBandHeight, kBackgroundWidth, kBackgroundHeight - kBandHeight, kPaper);
    // A 3-pixel darker rule along the band's lower edge.
    painter.fillRect(0, kBandHeight, kBackgroundWidth, 3, kBand.darker(125));

    QFont title;
    title.setPixelSize(28);
    title.setBold(true);
    const QString text = QStringLiteral("前台收银");
    if (fontShows(title, text)) {
        painter.setFont(title);
        painter.setPen(Qt::white);
        // Inset 28 pixels on each side, 364 wide, and centred vertically in the 96-pixel band.
        painter.drawText(QRect(28, 0, kBackgroundWidth - 56, kBandHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    return image;
}

QImage LoginPictures::button(bool hover) {
    const QSize size(120, 36);
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs top to bottom; the hover state starts lighter and ends where the plain state starts.
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, hover ? QColor(98, 164, 240) : QColor(61, 139, 224));
    fill.setColorAt(1, hover ? QColor(61, 139, 224) : kBand);
    QPainterPath shape;
    // The half-pixel offset puts the 1-pixel outline on pixel centres; the corners outside the
    // rounded shape keep the paper fill.
    shape.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(kBand.darker(130), 1));
    painter.drawPath(shape);
    return image;
}

QImage LoginPictures::closeGlyph(bool hover) {
    const QSize size(24, 24);
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBand);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the hover state gets the red rounded square, inset 1 pixel; otherwise the band colour
    // shows behind the cross.
    if (hover) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 4, 4);
        painter.fillPath(shape, QColor(224, 72, 62));
    }
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // The two strokes cross at (12, 12), the centre of the 24-pixel square.
    painter.drawLine(QPointF(7, 7), QPointF(17, 17));
    painter.drawLine(QPointF(17, 7), QPointF(7, 17));
    return image;
}
