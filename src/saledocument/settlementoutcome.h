#pragma once

#include <QString>

// A settlement the cashier completed in the settlement dialog: the sale is booked.
struct SettlementOutcome {
    QString receiptCode;     // ReceiptCode: the "SK" code of the journal row and the receipt
    QString payDestination;  // the account the cash went to
    QString documentNo;      // the number the sale is stored under, its receipt's barcode
    double paid = 0;         // what the customer paid
    QString paidText;        // the same as the cashier typed it
    double change = 0;       // the change given
    // Receipts are off (结账完打印小票 unticked): nothing was printed.
    bool receiptsOff = false;
    // Why the drawer stayed shut when it was to open; empty when it opened or was not asked to.
    QString drawerFailure;
};
