#pragma once

#include <QString>

class CustomerDisplay;

// What the checkout hands the settlement dialog when it opens it for the document just saved.
struct SettlementInputs {
    double due = 0;           // the sale's grand total
    QString SettlementDocNo;  // the number of the document just saved, trimmed
    QString account;          // PayDestination: the account that takes the cash
    // The sale's member card number, only while the sale's member discount is on: the dialog
    // then shows the card's holder and balance at once (card payment stays unticked).
    QString cardNo;
    bool displayEnabled = false;         // DisplayEnabled is "1"
    CustomerDisplay* display = nullptr;  // the pole display, when the screen has one
};
