#pragma once

#include <QString>

// How the core talks to the person at the till. Forms install a message-box implementation;
// tests install a recorder that answers on cue. The core never opens a window itself.
class Messages {
public:
    virtual ~Messages() = default;
    // A plain information box with an OK button.
    virtual void show(const QString& text) = 0;
    // An error report (the text of a failed statement, a refused action).
    virtual void error(const QString& text) = 0;
    // A warning box with its own title (a refusal the cashier must put right first).
    virtual void warn(const QString& text, const QString& title) = 0;
    // A question with Yes and No; true only for Yes. `warning` selects the warning icon.
    virtual bool askYesNo(const QString& text, const QString& title, bool warning) = 0;
};
