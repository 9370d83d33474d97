#pragma once

#include "platform/messages.h"

#include <QMessageBox>

class QWidget;

// The real message boxes, titled with the application's name like every box of the till, and
// drawn as large as the screen asks.
class MessageBoxes : public Messages {
public:
    void show(const QString& text) override;
    void error(const QString& text) override;
    void warn(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title, bool warning) override;

private:
    static QWidget* parent();
    static QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString& title,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
};
