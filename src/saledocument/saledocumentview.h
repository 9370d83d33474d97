#pragma once

#include "documents/settlementinputs.h"
#include "documents/settlementrequest.h"
#include "saledocument/settlementoutcome.h"

#include <QString>

#include <functional>
#include <optional>

struct SaleHeader;

// What the sale document asks of the sale screen: to show its state, and the answers only a
// dialog can give. The screen implements it; tests implement it with a recorder that answers
// on cue, so every document operation runs without a window.
class SaleDocumentView {
public:
    // Completes the sale in one transaction; throws DbError or SaleDocumentError with nothing
    // stored.
    using Book = std::function<SettlementBooked(const SettlementRequest&)>;

    virtual ~SaleDocumentView() = default;

    // SetInputsEnabled: every box of the screen takes input, or none does.
    virtual void SetInputsEnabled(bool on) = 0;
    // The header changed: the boxes that show it (salesperson, member card) follow.
    virtual void showHeader(const SaleHeader& header) = 0;
    // UpdateMemberInputs: the member boxes enabled while member discount is on.
    virtual void UpdateMemberInputs() = 0;
    virtual void showGrandTotal(const QString& text) = 0;  // txtedit
    virtual void setSearchButtonVisible(bool visible) = 0;
    virtual void clearCodeBox() = 0;
    virtual void focusCodeBox() = 0;
    // The member's name box, where a member sale without a member sends the cashier.
    virtual void focusMemberName() = 0;
    // ShowOnCustomerDisplay: the callers have checked that the display is enabled.
    virtual void display(const QString& value, const QString& mode) = 0;
    // A completed sale: what the customer paid and the change, shown until the next scan.
    virtual void showPayment(const QString& paid, const QString& change) = 0;
    // A sentence for the status line: where the sale went, what the till could not do.
    virtual void showStatus(const QString& text) = 0;

    // The settlement dialog for the document just saved; `book` completes the sale. Nothing
    // when it closed without a booked settlement.
    virtual std::optional<SettlementOutcome> runSettlementDialog(const SettlementInputs& inputs,
                                                                 const Book& book) = 0;
    // The recall dialog with the operator's held orders: the number chosen, or nothing.
    virtual std::optional<QString> chooseHeldOrder(const QString& operatorName) = 0;
};
