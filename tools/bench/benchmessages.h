#pragma once

#include "platform/messages.h"

#include <QStringList>

// The message boxes of a benchmark run: nothing opens, every text is kept so that the run can
// report a scan or a checkout that did not go through. Questions are answered Yes, as the
// cashier who goes on with the sale would.
class BenchMessages : public Messages {
public:
    void show(const QString& text) override;
    void error(const QString& text) override;
    void warn(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title, bool warning) override;

    // Everything said since the last call, and forgotten.
    QStringList take();
    bool isEmpty() const { return m_texts.isEmpty(); }

private:
    QStringList m_texts;
};
