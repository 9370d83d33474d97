#pragma once

#include "platform/eventlog.h"

#include <QFile>
#include <QString>

// The log file of the run: `folder`/frontdesk.log, one line an entry, UTF-8:
//   2024-05-01 12:00:00.123 INFO  sale      completed POS20240501115958 total 25 ...
// When a line would take the file past `maxBytes`, the file becomes frontdesk.log.1 (the older
// ones move up to .2 ... and the oldest beyond `keep` goes), and a new file starts. Each line
// is flushed as it is written, so a crash loses nothing written before it. A folder or file
// that cannot be written leaves the till working without a log.
class RotatingFileLog : public EventLog {
public:
    static constexpr qint64 kDefaultMaxBytes = 1024 * 1024;
    static constexpr int kDefaultKeep = 5;
    static constexpr const char* kFileName = "frontdesk.log";

    explicit RotatingFileLog(const QString& folder, qint64 maxBytes = kDefaultMaxBytes,
                             int keep = kDefaultKeep);

    void write(const LogEntry& entry) override;

    QString filePath() const;
    // The line an entry is written as, without its line end.
    static QByteArray format(const LogEntry& entry);

private:
    bool openFile();
    void rotate();
    QString numbered(int n) const;

    QString m_folder;
    qint64 m_maxBytes;
    int m_keep;
    QFile m_file;
};
