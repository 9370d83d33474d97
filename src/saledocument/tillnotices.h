#pragma once

#include "saledocument/settlementoutcome.h"

#include <QString>

#include <optional>

// What the sale screen's status line tells the cashier about the devices after a sale: a drawer
// that stayed shut, and, the first time in a run, that no receipt was printed because receipts
// are off until "结账完打印小票" is ticked (a new account set has them off, and a till that
// prints nothing otherwise says nothing about it).
class TillNotices {
public:
    // After a completed settlement: the sentence for the status line, or nothing to say.
    std::optional<QString> afterSettlement(const SettlementOutcome& outcome);
    // The drawer did not open, and why (the device and the system's reason).
    static QString drawerShut(const QString& reason);

private:
    bool m_receiptsOffTold = false;
};
