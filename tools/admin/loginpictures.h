#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The pictures of the sign-on form, drawn here rather than shipped: the background, the login
// button (normal and under the mouse) and the close glyph (normal and under the mouse). The
// form lays its own labels over the button and the glyph, so the pictures carry no text of
// their own apart from the title on the background.
class LoginPictures {
public:
    // Names inside the program's image folder.
    static QStringList fileNames();
    // The picture of that name; a null image for an unknown name. Needs a QGuiApplication.
    static QImage draw(const QString& fileName);

private:
    static QImage background();
    static QImage button(bool hover);
    static QImage closeGlyph(bool hover);
};
