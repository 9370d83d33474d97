#pragma once

#include <QTemporaryFile>

// The screen the benchmark draws on: the X display named by DISPLAY (Qt's xcb platform, the
// display's own size), or else the offscreen platform with a screen of a given size, so that
// the maximized sale screen paints as much as it would on the till's display. Must exist
// before the application object, and lives as long as it: the platform reads the file when it
// starts.
class OffscreenScreen {
public:
    // Does nothing when QT_QPA_PLATFORM is set already: the caller chose a platform.
    OffscreenScreen(int width, int height);

    // "offscreen 1024x768", "xcb on :13, 1024x768", or the platform the caller chose.
    QString description() const;

private:
    QTemporaryFile m_config;
    QString m_description;
    bool m_onDisplay = false;
};
