/*
 * Each public call picks an icon, title and buttons and hands them to run, which builds a modal
 * box over the window in front, enlarges its font for the screen and returns the button pressed.
 */
#include "ui/platform/messageboxes.h"

#include "ui/platform/screenscale.h"

#include <QApplication>
#include <QMessageBox>

// The active modal dialog comes first, so a box raised from inside a dialog stands over it rather
// than over the sale screen; with neither, the box has no parent.
QWidget* MessageBoxes::parent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

// A box drawn as large as the screen asks, as every window of the till: a window takes no font
// from the window it stands over.
QMessageBox::StandardButton MessageBoxes::run(QMessageBox::Icon icon, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent());
    box.setDefaultButton(defaultButton);
    // The scale comes from the screen the box is placed on.
    box.setFont(screenscale::scaledFont(box.font(), screenscale::of(box.screen())));
    return QMessageBox::StandardButton(box.exec());
}

void MessageBoxes::show(const QString& text) {
    run(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

void MessageBoxes::error(const QString& text) {
    run(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

void MessageBoxes::warn(const QString& text, const QString& title) {
    run(QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxes::askYesNo(const QString& text, const QString& title, bool warning) {
    // No is the default button, so Enter alone never answers yes.
    const auto answer = run(warning ? QMessageBox::Warning : QMessageBox::Question, title, text,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
