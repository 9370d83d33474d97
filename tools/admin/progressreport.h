#pragma once

#include <QString>

class QTextStream;

// Tells how far long work has come, on the error stream so the output stays clean. On a
// terminal one line is redrawn in place with a bar; in a log or a pipe each report is a line of
// its own. The work reports itself every thousand rows and at its end.
class ProgressReport {
public:
    ProgressReport(QTextStream& stream, bool terminal);

    void operator()(const QString& what, int done, int total);

private:
    QTextStream& m_stream;
    bool m_terminal;
};
