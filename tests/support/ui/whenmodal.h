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
    auto attempt = std::make_shared<std::function<void(int)>>();
    constexpr int kPause = 10;
    *attempt = [answer, answered, attempt, waitMs](int triesLeft) {
        QTimer::singleShot(waitMs > 0 ? kPause : 0, qApp, [answer, answered, attempt, triesLeft] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (triesLeft > 0) {
                    (*attempt)(triesLeft - 1);
                } else {
                    *attempt = nullptr;
                }
                return;
            }
            *answered = true;
            answer(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open: " << dialog->objectName().toStdString();
                dialog->reject();
            }
            *attempt = nullptr;
        });
    };
    (*attempt)(waitMs > 0 ? waitMs / kPause : 500);
    return answered;
}
