#pragma once

#include <QString>

// What the settlement dialog holds when the cashier confirms.
struct SettlementRequest {
    // The amount due: the sale's grand total; below zero for a refund, which is paid out.
    double due = 0;
    // What the customer paid (the amount due for a card); for a refund the amount due itself.
    double paid = 0;
    // The amount paid as the cashier typed it: the payment note and the log show it so.
    QString paidText;
    QString account;           // receiving account (PayDestination)
    bool cardPayment = false;  // "使用会员卡支付" ticked
    QString cardNo;            // the card number box
};

// What the booking hands back to the sale screen.
struct SettlementBooked {
    QString receiptCode;     // ReceiptCode: the "SK" code of the journal row and the receipt
    QString payDestination;  // the account the cash went to
    QString points;          // points credited to the card ("" without a card payment)
    QString documentNo;      // the number the sale is stored under: its receipt's barcode
};
