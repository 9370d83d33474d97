#pragma once

#include "operators/shifthandover.h"

#include <QList>
#include <QString>
#include <QStringList>

// The shift slip: the figures of a handover (or of the shift so far, an X slip, when nothing is
// handed over) in the receipt's 32 columns, printed where receipts go and kept as shiftslip.txt
// beside the receipt files. Amounts are the texts of the handover's row, printed with two
// decimals; a text that is not a number is printed as it is.
struct ShiftSlip {
    static inline const QString kFileName = QStringLiteral("shiftslip.txt");

    bool handedOver = false;  // a stored handover; false for an X slip
    QString station;          // the till: its station number and computer name
    QString operatorName;     // 交班人
    QString successor;        // 接班人; empty on an X slip without one chosen
    QString shiftStart;       // the previous handover's time (or the first shift's start)
    QString shiftEnd;         // the handover's time, or now for an X slip
    int sales = 0;            // documents counted whose 金额合计 is not negative
    int returns = 0;          // documents counted whose 金额合计 is negative (refunds)
    QString takings;          // 收款金额 (jb_shoukuan)
    QString cash;             // 交班金额, counted (jb_xianjin)
    QString previousFloat;    // 备用金额, received at the start (jb_hbyje)
    QString newFloat;         // 接班备用金, left for the next shift (jb_byje)
    QString difference;       // 交接班差额 (byje)
    QString printedAt;        // yyyy-MM-dd hh:mm:ss

    // Counts the shift's documents into `sales` and `returns`.
    void count(const QList<ShiftHandover::Document>& documents);

    // The slip's lines, none wider than 32 GBK bytes unless a value is.
    QStringList lines() const;

    // Writes the lines as GBK text with CR LF ends to `path`, replacing it; false and `error`
    // when the file cannot be written.
    static bool write(const QString& path, const QStringList& lines, QString* error);
};
