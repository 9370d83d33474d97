/*
 * Checks by name whether a window can be reached from the keyboard. tabCycle presses Tab and
 * records where focus lands, controls lists what Tab ought to reach, and unreachedByTab compares
 * the two. withoutAccelerator lists labelled buttons that have no mnemonic. Widgets are compared
 * only through nameOf, so two unnamed widgets with the same class and text count as one.
 */
#include "support/ui/keywalk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeySequence>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

namespace keywalk {

namespace {

QString nameOf(const QWidget* widget) {
    if (!widget) {
        return QStringLiteral("(nothing)");
    }
    // Object names beginning with "qt_" fall back to the class name, with a button's text added.
    if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_")) {
        return widget->objectName();
    }
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        name += QStringLiteral(" \"%1\"").arg(button->text());
    }
    return name;
}

// A widget that is part of another control (the line edit of a combo box or a spinner).
bool isPartOfControl(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up)) {
            return true;
        }
    }
    // A widget with a focus proxy passes its focus on, so it never becomes the focus widget
    // itself.
    return widget->focusProxy() != nullptr;
}

// A radio button that Tab passes by: one of an exclusive group other than the checked one.
bool isPassedRadio(const QWidget* widget) {
    const auto* radio = qobject_cast<const QRadioButton*>(widget);
    if (!radio || radio->isChecked()) {
        return false;
    }
    if (const QButtonGroup* group = radio->group()) {
        // In a group with nothing checked, Tab still stops at each radio; without a group, every
        // unchecked auto-exclusive radio counts as passed.
        return group->exclusive() && group->checkedButton() != nullptr;
    }
    return radio->autoExclusive();
}

}  // namespace

QStringList tabCycle(QWidget* window, int limit) {
    QStringList visited;
    QWidget* start = QApplication::focusWidget();
    QWidget* at = start;
    // The loop stops at the limit, when focus does not move (recorded as stuck), when nothing has
    // focus, when focus returns to the start widget, or when it leaves the window.
    for (int press = 0; press < limit && at; ++press) {
        QTest::keyClick(at, Qt::Key_Tab);
        // The focus change must be processed before focusWidget() is read.
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (now == at) {
            visited << QStringLiteral("stuck at %1").arg(nameOf(at));
            break;
        }
        if (!now || now == start || now->window() != window) {
            break;
        }
        visited << nameOf(now);
        at = now;
    }
    return visited;
}

QStringList controls(QWidget* window) {
    QStringList found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets belonging to other top-level windows parented here are excluded, as are widgets
        // without Tab focus.
        if (widget->window() != window || !widget->isVisible() || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || isPartOfControl(widget) ||
            isPassedRadio(widget)) {
            continue;
        }
        found << nameOf(widget);
    }
    return found;
}

QStringList unreachedByTab(QWidget* window) {
    QStringList reached = tabCycle(window);
    // tabCycle never records the start widget, so the current focus, where a full cycle ends, is
    // added here.
    reached << nameOf(QApplication::focusWidget());
    QStringList missed;
    for (const QString& control : controls(window)) {
        if (!reached.contains(control)) {
            missed << control;
        }
    }
    return missed;
}

QStringList withoutAccelerator(QWidget* window) {
    QStringList found;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Comparing with window->window() lets the argument be any widget inside the window;
        // buttons without text are skipped.
        if (button->window() != window->window() || !button->isVisible() || !button->isEnabled() ||
            isPartOfControl(button) || button->text().isEmpty()) {
            continue;
        }
        // mnemonic() is empty when the text has no & marker, so "Save" is listed and "&Save" is
        // not.
        if (QKeySequence::mnemonic(button->text()).isEmpty()) {
            found << nameOf(button);
        }
    }
    return found;
}

}  // namespace keywalk
