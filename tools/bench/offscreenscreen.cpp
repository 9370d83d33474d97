/*
 * Picks the Qt platform by setting QT_QPA_PLATFORM before the application starts, and keeps a
 * description of it for the report. A platform already set in the environment wins; otherwise a
 * DISPLAY leads to xcb, and without one the offscreen platform is given a JSON config file
 * describing one screen of the requested size. description() looks at the real screen only in the
 * xcb case, once the application exists.
 */
#include "offscreenscreen.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

OffscreenScreen::OffscreenScreen(int width, int height) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        m_description = qEnvironmentVariable("QT_QPA_PLATFORM");
        return;
    }
    // With an X display at hand the screen is measured as the cashier sees it.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_onDisplay = true;
        return;
    }
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("till")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), width},
                             {QStringLiteral("height"), height},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    const QJsonObject config{{QStringLiteral("synchronousWindowSystemEvents"), false},
                             {QStringLiteral("windowFrameMargins"), false},
                             {QStringLiteral("screens"), QJsonArray{screen}}};
    // The file is flushed before its name is handed over, since the platform opens it by name at
    // startup; keeping it as a member keeps the temporary file on disk meanwhile. If opening,
    // writing or flushing fails, the plain offscreen platform is used instead.
    if (m_config.open() && m_config.write(QJsonDocument(config).toJson()) > 0 && m_config.flush()) {
        qputenv("QT_QPA_PLATFORM",
                QStringLiteral("offscreen:configfile=%1").arg(m_config.fileName()).toUtf8());
        m_description = QStringLiteral("offscreen %1x%2").arg(width).arg(height);
    } else {
        // The platform's own default screen, 800x600.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_description = QStringLiteral("offscreen 800x600");
    }
}

QString OffscreenScreen::description() const {
    if (!m_onDisplay) {
        return m_description;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the default QSize is used, and the description then reads -1x-1.
    const QSize size = screen ? screen->size() : QSize();
    return QStringLiteral("xcb on %1, %2x%3")
        .arg(qEnvironmentVariable("DISPLAY"))
        .arg(size.width())
        .arg(size.height());
}
