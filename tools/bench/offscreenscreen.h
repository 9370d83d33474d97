#pragma once

#include <QTemporaryFile>

// The offscreen platform with a screen of a given size, so that the maximized sale screen
// paints as much as it would on the till's display. Must exist before the application object,
// and lives as long as it: the platform reads the file when it starts.
class OffscreenScreen {
public:
    // Does nothing when QT_QPA_PLATFORM is set already: the caller chose a platform.
    OffscreenScreen(int width, int height);

    // "offscreen 1024x768", or the platform the caller chose.
    QString description() const { return m_description; }

private:
    QTemporaryFile m_config;
    QString m_description;
};
