#pragma once

#include "platform/messages.h"
#include "platform/program.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the message boxes: records every text and answers questions from a queue
// (Yes when the queue is empty and `defaultAnswer` says so).
class RecordingMessages : public Messages {
public:
    void show(const QString& text) override { shown << text; }
    void error(const QString& text) override { errors << text; }
    void warn(const QString& text, const QString& title) override {
        warnings << title + QStringLiteral(": ") + text;
    }
    bool askYesNo(const QString& text, const QString& title, bool) override {
        questions << title + QStringLiteral(": ") + text;
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    // Everything shown, errors and warnings included, in order of kind: plain texts first.
    QStringList all() const { return shown + errors + warnings; }
    void clear() {
        shown.clear();
        errors.clear();
        warnings.clear();
        questions.clear();
    }

    QStringList shown;
    QStringList errors;
    QStringList warnings;  // "title: text"
    QStringList questions;
    QList<bool> answers;
    bool defaultAnswer = true;
};

class RecordingProgram : public Program {
public:
    void end() override { ++endCalls; }
    bool ended() const override { return endCalls > 0; }
    int endCalls = 0;
};
