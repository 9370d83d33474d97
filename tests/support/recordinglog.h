#pragma once

#include "platform/eventlog.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the log file while it lives: every entry is kept, and the log installed before
// comes back when it goes.
class RecordingLog : public EventLog {
public:
    RecordingLog() : m_previous(eventlog::installed()) { eventlog::install(this); }
    ~RecordingLog() override { eventlog::install(m_previous); }
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    void write(const LogEntry& entry) override { entries << entry; }

    // "topic: text" of every entry of that level, in order.
    QStringList lines(LogEntry::Level level) const {
        QStringList out;
        for (const LogEntry& entry : entries) {
            if (entry.level == level) {
                out << entry.topic + QStringLiteral(": ") + entry.text;
            }
        }
        return out;
    }
    QStringList infos() const { return lines(LogEntry::Level::Info); }
    QStringList errors() const { return lines(LogEntry::Level::Error); }
    // Every entry as one text, for "is this anywhere in the log" checks.
    QString all() const { return (infos() + errors()).join(QLatin1Char('\n')); }

    QList<LogEntry> entries;

private:
    EventLog* m_previous;
};
