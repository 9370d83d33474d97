#include "ui/sale/scantypeahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

ScanTypeAhead::ScanTypeAhead(QWidget* screen) : QObject(screen), m_screen(screen) {}

void ScanTypeAhead::collectDuring(const std::function<void()>& handler) {
    // Nested handlers (a box raised while the kept keys are entered) share one watch.
    if (m_depth++ == 0) {
        qApp->installEventFilter(this);
    }
    struct Unwatch {
        ScanTypeAhead* self;
        ~Unwatch() {
            if (--self->m_depth == 0) {
                qApp->removeEventFilter(self);
            }
        }
    } unwatch{this};
    handler();
}

// A box with nothing but OK that the screen's handler raised over the screen itself: a dialog
// it opened (the settlement) keeps its own boxes, and no question is ever answered by a scan.
bool ScanTypeAhead::inMessageBox(QObject* watched) const {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!box || !widget || widget->window() != box || box->buttons().size() != 1) {
        return false;
    }
    // Without an active window a box has no parent; a box over a dialog has that dialog.
    return !box->parentWidget() || box->parentWidget()->window() == m_screen;
}

bool ScanTypeAhead::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !inMessageBox(watched)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (key->modifiers() & chords) {
        return false;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_kept.keep(TypeAhead::kEnter);
        return false;  // the box is closed as before
    }
    const QString text = key->text();
    return text.size() == 1 && m_kept.keep(text.front());
}
