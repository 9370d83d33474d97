/*
 * Appends a till's log entries to a file as timestamped lines, and counts the lines that hold a
 * given text for the checks.
 */
#include "tillevents.h"

TillEvents::TillEvents(const QString& path) : m_file(path) {
    m_file.open(QIODevice::Append | QIODevice::Text);
}

void TillEvents::write(const LogEntry& entry) {
    const QString line =
        QStringLiteral("%1 %2 %3: %4\n")
            .arg(entry.when.toString(Qt::ISODateWithMs),
                 entry.level == LogEntry::Level::Error ? QStringLiteral("E") : QStringLiteral("I"),
                 entry.topic, entry.text);
    // The line is formatted before the lock is taken; only the write and the flush are kept apart
    // between threads.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_file.write(line.toUtf8());
    m_file.flush();
}

int TillEvents::linesHolding(const QString& path, const QString& text) {
    QFile file(path);
    // A missing or unreadable file counts as 0.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        count += QString::fromUtf8(line).contains(text) ? 1 : 0;
    }
    return count;
}
