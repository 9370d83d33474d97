/*
 * Reports progress for long work on a stream. A terminal gets one line redrawn in place with a
 * bar, and any other stream gets one plain line per report.
 */
#include "progressreport.h"

#include <QTextStream>

namespace {

constexpr int kBarWidth = 30;

QString bar(int done, int total) {
    // Filled cells are done out of 30, rounded down: 250 of 1000 gives 7. A total of 0 shows a
    // full bar. The qint64 keeps done*30 from overflowing int.
    const int filled = total > 0 ? int(qint64(done) * kBarWidth / total) : kBarWidth;
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(kBarWidth - filled, QLatin1Char('.')) + QLatin1Char(']');
}

}  // namespace

ProgressReport::ProgressReport(QTextStream& stream, bool terminal)
    : m_stream(stream), m_terminal(terminal) {}

void ProgressReport::operator()(const QString& what, int done, int total) {
    if (!m_terminal) {
        m_stream << what << ": " << done << " of " << total << Qt::endl;
        return;
    }
    m_stream << '\r' << what << ": " << bar(done, total) << ' ' << done << " of " << total;
    if (done >= total) {
        m_stream << '\n';
    }
    m_stream.flush();
}
