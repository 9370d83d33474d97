/*
 * Appends formatted entries to one file that stays open between writes, and rotates numbered
 * copies before a line would overflow the size limit. write() drives openFile() and rotate(), and
 * rotate() leaves the file closed, so the next openFile() starts a fresh file.
 */
#include "platform/rotatingfilelog.h"

#include <QDir>

RotatingFileLog::RotatingFileLog(const QString& folder, qint64 maxBytes, int keep)
    : m_folder(QDir(folder).absolutePath()), m_maxBytes(maxBytes), m_keep(keep) {}

QString RotatingFileLog::filePath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(kFileName);
}

QString RotatingFileLog::numbered(int n) const {
    return filePath() + QLatin1Char('.') + QString::number(n);
}

QByteArray RotatingFileLog::format(const LogEntry& entry) {
    const QString level =
        entry.level == LogEntry::Level::Error ? QStringLiteral("ERROR") : QStringLiteral("INFO ");
    // One entry, one line: a multi-line error text (a statement under the driver's message)
    // is folded so that the file still reads line by line.
    QString text = entry.text;
    // Carriage-return and line-feed pairs are replaced first, so each pair becomes one separator
    // rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    text.replace(QLatin1Char('\r'), QLatin1String(" | "));
    return (entry.when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char(' ') +
            level + QLatin1Char(' ') + entry.topic.leftJustified(9) + QLatin1Char(' ') + text)
        .toUtf8();
}

bool RotatingFileLog::openFile() {
    if (m_file.isOpen()) {
        return true;
    }
    if (!QDir().mkpath(m_folder)) {
        return false;
    }
    m_file.setFileName(filePath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void RotatingFileLog::write(const LogEntry& entry) {
    const QByteArray line = format(entry) + '\n';
    if (!openFile()) {
        return;
    }
    // An empty file always takes the line, even one longer than maxBytes, so an oversized entry is
    // written rather than rotating away an empty file.
    if (m_file.size() > 0 && m_file.size() + line.size() > m_maxBytes) {
        rotate();
        if (!openFile()) {
            return;
        }
    }
    m_file.write(line);
    m_file.flush();
}

void RotatingFileLog::rotate() {
    m_file.close();
    QFile::remove(numbered(m_keep));
    // Counting down moves .4 to .5 before .3 to .4 (keep 5), so no copy is overwritten; the oldest
    // was removed just above.
    for (int n = m_keep - 1; n >= 1; --n) {
        if (QFile::exists(numbered(n))) {
            QFile::rename(numbered(n), numbered(n + 1));
        }
    }
    if (m_keep > 0) {
        QFile::rename(filePath(), numbered(1));
    } else {
        QFile::remove(filePath());
    }
}
