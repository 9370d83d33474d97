#pragma once

#include "enginefigures.h"

#include <QList>
#include <QString>

class QTextStream;

// The printed result: one row per figure and engine, in milliseconds (round trips as counts),
// then the notes.
class ReportTable {
public:
    ReportTable(QTextStream& out, QString cores, QString screen);

    void print(const QList<EngineFigures>& engines);

private:
    void printColumns(const QString& engine, const QString& cores, const QString& database,
                      const QString& figure, const QString& target, const QString& count);
    void printEngine(const EngineFigures& figures);
    void printRow(const EngineFigures& figures, const QString& figure, const QString& target,
                  const Samples& samples);
    // Counts rather than times; printed only when counted.
    void printCountRow(const EngineFigures& figures, const QString& figure, const Samples& counts);
    void printRoundTrips(const EngineFigures& figures);
    void printMemory(const EngineFigures& figures);
    void printRatio(const EngineFigures& figures);
    void printCatalogue(const EngineFigures& figures);

    QTextStream& m_out;
    QString m_cores;
    QString m_screen;
};
