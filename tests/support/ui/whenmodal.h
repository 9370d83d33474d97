#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `answer` on the modal dialog of type T as soon as it is up, and closes a dialog the
// answer left open so that a wrong answer fails the test instead of hanging it. The flag tells
// whether the dialog came at all; without one the call gives up after a while: at once when
// the dialog is opened by what the test does next, or after `waitMs` for a dialog that comes
// later (a button pressed with its accelerator is clicked after a short animation).
template <typename T>
std::shared_ptr<bool> whenModalShows(std::function<void(T*)> answer, int waitMs = 0) {
    auto answered = std::make_shared<bool>(false);
    // Each try holds the one after it only while it is queued: a function that held itself
    // would never be freed.
    auto attempt = std::make_shared<std::function<void(int)>>();
    constexpr int kPause = 10;
    *attempt = [answer, answered, next = std::weak_ptr(attempt), waitMs](int triesLeft) {
        QTimer::singleShot(waitMs > 0 ? kPause : 0, qApp,
                           [answer, answered, self = next.lock(), triesLeft] {
                               auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                               if (!dialog) {
                                   if (triesLeft > 0) {
                                       (*self)(triesLeft - 1);
                                   }
                                   return;
                               }
                               *answered = true;
                               answer(dialog);
                               if (dialog->isVisible()) {
                                   ADD_FAILURE() << "the dialog stayed open: "
                                                 << dialog->objectName().toStdString();
                                   dialog->reject();
                               }
                           });
    };
    (*attempt)(waitMs > 0 ? waitMs / kPause : 500);
    return answered;
}
