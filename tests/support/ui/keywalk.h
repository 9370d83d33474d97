#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A cashier's hands on the keyboard only: what the Tab key reaches in a window and which of its
// buttons have an accelerator (Alt and a letter). Controls are named by their object name, or
// by their class and caption where they have none.
namespace keywalk {

// Presses Tab from the window's focus widget until the focus comes back to it (or stays where
// it is, named "stuck at NAME"), and returns every widget the focus went to, in order.
QStringList tabCycle(QWidget* window, int limit = 80);

// The controls a cashier acts on: visible, enabled widgets of the window that Tab may give the
// focus to (buttons, boxes, lists, spinners, page tabs, pictures made focusable). The radio
// buttons of an exclusive group count once, as the checked one: Tab enters the group and the
// arrow keys move within it.
QStringList controls(QWidget* window);

// What controls() holds that tabCycle() never reached.
QStringList unreachedByTab(QWidget* window);

// Visible, enabled buttons, check boxes and radio buttons of a window, or of a panel in one,
// whose caption gives no accelerator.
QStringList withoutAccelerator(QWidget* window);

}  // namespace keywalk
