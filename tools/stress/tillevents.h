#pragma once

#include "platform/eventlog.h"

#include <QFile>
#include <QString>

#include <mutex>

// A till's event log (what the program writes to its log file) as a file in the till's folder,
// events.log: the booking worker's thread and the till's own write into it, each line flushed
// at once so that a kill loses nothing written. The checks count the bookings it says were
// found on the server already.
class TillEvents : public EventLog {
public:
    static inline const QString kFileName = QStringLiteral("events.log");
    static inline const QString kFoundBooked = QStringLiteral("found booked by an earlier try");

    explicit TillEvents(const QString& path);
    void write(const LogEntry& entry) override;

    // How many lines of the file hold `text`.
    static int linesHolding(const QString& path, const QString& text);

private:
    std::mutex m_mutex;
    QFile m_file;
};
