/*
 * Space counts as a tick key alone, from the keypad or with Ctrl.
 */
#include "ui/common/tickkey.h"

#include <QKeyEvent>

bool isTickKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Space &&
           (key->modifiers() & ~Qt::KeypadModifier & ~Qt::ControlModifier) == 0;
}
