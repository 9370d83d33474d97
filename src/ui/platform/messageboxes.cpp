#include "ui/platform/messageboxes.h"

#include <QApplication>
#include <QMessageBox>

QWidget* MessageBoxes::parent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

void MessageBoxes::show(const QString& text) {
    QMessageBox::information(parent(), QApplication::applicationDisplayName(), text);
}

void MessageBoxes::error(const QString& text) {
    QMessageBox::critical(parent(), QApplication::applicationDisplayName(), text);
}

void MessageBoxes::warn(const QString& text, const QString& title) {
    QMessageBox::warning(parent(), title, text);
}

bool MessageBoxes::askYesNo(const QString& text, const QString& title, bool warning) {
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    const auto answer =
        warning ? QMessageBox::warning(parent(), title, text, buttons, QMessageBox::No)
                : QMessageBox::question(parent(), title, text, buttons, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
