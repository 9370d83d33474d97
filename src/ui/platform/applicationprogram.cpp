#include "ui/platform/applicationprogram.h"

#include <QApplication>
#include <QWidget>

void ApplicationProgram::end() {
    m_ended = true;
    // Modal loops would keep running after quit(); closing every window lets each of them
    // return, and the main loop then ends.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
    QApplication::quit();
}
