#pragma once

#include <QDateTime>
#include <QString>

// What the run has done and what went wrong, for the shop's maintainer: start and end,
// sign-on and sign-off, every sale stored, completed or deleted, every database and device
// error with its text. Never a password: callers hand over numbers, names and error texts only.
//
// The core writes through the free functions below wherever the event happens; the program
// installs the file log at start, tests install a recorder. With nothing installed (tools,
// benchmarks) an entry costs a null check.
struct LogEntry {
    enum class Level { Info, Error };

    QDateTime when;
    Level level = Level::Info;
    // What the entry is about: "program", "operator", "sale", "database", "device".
    QString topic;
    QString text;
};

class EventLog {
public:
    virtual ~EventLog() = default;
    virtual void write(const LogEntry& entry) = 0;
};

namespace eventlog {

// The log entries go to from now on; nullptr stops logging. Not owned.
void install(EventLog* log);
EventLog* installed();

void info(const QString& topic, const QString& text);
void error(const QString& topic, const QString& text);

}  // namespace eventlog
