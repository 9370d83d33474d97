#pragma once

#include <QString>

// A settlement the cashier completed in the settlement dialog: the sale is booked.
struct SettlementOutcome {
    QString receiptCode;     // ReceiptCode: the "SK" code of the journal row and the receipt
    QString payDestination;  // the account the cash went to
    QString paidText;        // what the customer paid, as typed
    QString changeText;      // the change given
};
