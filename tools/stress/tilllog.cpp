/*
 * Appends one tab-separated UTF-8 line per till step, flushed after each write, and parses such a
 * log back into entries. The constructor opens the file once for appending. `begun` re-reads the
 * whole file from its path on each call, so it sees every line written so far.
 */
#include "tilllog.h"

#include <QTextStream>

TillLog::TillLog(const QString& path) : m_file(path), m_path(path) {
    m_file.open(QIODevice::Append | QIODevice::Text);
}

void TillLog::write(QChar kind, int sale, const QStringList& fields) {
    QStringList parts{QString(kind), QString::number(sale)};
    for (const QString& field : fields) {
        // Tabs and newlines inside a field become spaces, so a field can never split its line or
        // shift the columns after it.
        QString flat = field;
        flat.replace(QLatin1Char('\t'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        parts << flat;
    }
    m_file.write((parts.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    // Into the kernel at once: a kill -9 then loses nothing that was written.
    m_file.flush();
}

int TillLog::begun() const {
    int next = 0;
    for (const Entry& entry : read(m_path)) {
        if (entry.kind == QLatin1Char('B')) {
            // The result is one past the highest B sale. B lines for sales 0 and 3 give 4; no B
            // lines, or an unreadable file, give 0.
            next = std::max(next, entry.sale + 1);
        }
    }
    return next;
}

QList<TillLog::Entry> TillLog::read(const QString& path) {
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return entries;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (parts.size() < 2 || parts[0].size() != 1) {
            continue;  // the torn last line of a till killed while writing it
        }
        // A sale column that is not a number becomes 0.
        entries.append({parts[0].at(0), parts[1].toInt(), parts.mid(2)});
    }
    return entries;
}
