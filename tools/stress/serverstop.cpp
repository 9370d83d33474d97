/*
 * Stops the server through ServerControl, fast or immediate on one coin toss from the driver's
 * generator, and starts it again when the window ends.
 */
#include "serverstop.h"

#include <QRandomGenerator>

bool ServerStop::begin(QRandomGenerator& random, QString* what, QString* error) {
    const bool immediate = random.bounded(2) == 1;
    *what = immediate ? QStringLiteral("server stopped (immediate)")
                      : QStringLiteral("server stopped (fast)");
    return m_control.stop(immediate ? ServerControl::Stop::Immediate : ServerControl::Stop::Fast,
                          error);
}

bool ServerStop::end(QString* error) {
    return m_control.start(error);
}
