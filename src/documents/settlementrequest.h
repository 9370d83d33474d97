#pragma once

#include <QString>

// What the settlement dialog holds when the cashier confirms.
struct SettlementRequest {
    QString dueText;           // amount due, as shown (the sale's grand total)
    QString paidText;          // amount paid, as typed (set to the due amount for a card)
    QString account;           // receiving account (PayDestination)
    bool cardPayment = false;  // "使用会员卡支付" ticked
    QString cardNo;            // the card number box
};

// What the booking hands back to the sale screen.
struct SettlementBooked {
    QString receiptCode;     // ReceiptCode: the "SK" code of the journal row and the receipt
    QString payDestination;  // the account the cash went to
    QString points;          // points credited to the card ("" without a card payment)
};
