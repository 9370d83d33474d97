/*
 * Gives the whole process one EventLog, reached only through these functions. install() sets or
 * clears the current log, and info() and error() stamp each entry with the current time and pass
 * it on. Before install(), or after install(nullptr), entries are dropped silently.
 */
#include "platform/eventlog.h"

#include <QMutex>
#include <QMutexLocker>

namespace eventlog {

namespace {

// Function-local statics are created on first use, so logging may begin before anything is
// installed.
QMutex& guard() {
    static QMutex mutex;
    return mutex;
}

EventLog*& current() {
    static EventLog* log = nullptr;
    return log;
}

void write(LogEntry::Level level, const QString& topic, const QString& text) {
    // The lock stays held through the write, so install() cannot swap the log mid-entry and
    // entries reach it one at a time. The QMutex is not recursive, so the log's own write() must
    // not call back into eventlog.
    const QMutexLocker lock(&guard());
    if (current() == nullptr) {
        return;
    }
    current()->write(LogEntry{QDateTime::currentDateTime(), level, topic, text});
}

}  // namespace

void install(EventLog* log) {
    const QMutexLocker lock(&guard());
    current() = log;
}

EventLog* installed() {
    const QMutexLocker lock(&guard());
    return current();
}

void info(const QString& topic, const QString& text) {
    write(LogEntry::Level::Info, topic, text);
}

void error(const QString& topic, const QString& text) {
    write(LogEntry::Level::Error, topic, text);
}

}  // namespace eventlog
