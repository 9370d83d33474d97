#include "sale/ui/scantypeahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

ScanTypeAhead::ScanTypeAhead(QObject* parent) : QObject(parent) {}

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

// Only while a handler of the screen runs: a message box up now is one that handler raised.
bool ScanTypeAhead::inMessageBox(QObject* watched) const {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* widget = qobject_cast<QWidget*>(watched);
    return box && widget && widget->window() == box;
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
