#pragma once

#include <QString>

#include <optional>

// What the sale entry core asks of the sale screen: the document operations, the boxes around
// the grid, the floating prompt and the customer display. The screen implements it; tests
// implement it with a recorder, so the line and code-entry rules run without a window.
class SaleScreenActions {
public:
    virtual ~SaleScreenActions() = default;

    // Document operations and dialogs reached from typed commands and grid keys.
    virtual void newDocument() = 0;  // TBO5BClick
    virtual void settle() = 0;       // SBO1BCClick
    virtual void openDrawer() = 0;
    virtual void showCatalogue() = 0;
    virtual void closeScreen() = 0;
    // Member discount: tick and ask for a card, untick, or tick and look a card up.
    virtual void memberDiscountOn() = 0;
    virtual void memberDiscountOff() = 0;
    virtual void memberCard(const QString& cardNo) = 0;
    // The product chooser over the grid, opened with the text of the code column.
    virtual void openProductChooser(const QString& text) = 0;

    // The boxes around the grid.
    virtual QString quantityText() const = 0;  // Edit7
    virtual void clearCodeBox() = 0;
    virtual void focusCodeBox() = 0;
    virtual void focusQuantityBox() = 0;
    virtual void focusGrid() = 0;
    virtual void showGrandTotal(const QString& text) = 0;  // txtedit
    // The member's discount factor while member discount is on and a member is looked up.
    virtual std::optional<double> memberDiscountFactor() const = 0;
    // The signed-on operator may delete prices and amounts in the grid (业务员销售明细).
    virtual bool mayEditPrices() = 0;

    // The floating unit prompt and the product-search button beside the current row.
    virtual void showUnitPrompt(const QString& text) = 0;
    virtual void hideUnitPrompt() = 0;
    virtual void setSearchButtonVisible(bool visible) = 0;
    // The grid was entered: the member check of the screen.
    virtual void gridEntered() = 0;

    // ShowOnCustomerDisplay: the callers have checked that the display is enabled.
    virtual void display(const QString& value, const QString& mode) = 0;
    // Return mode changed (Label46 shows it).
    virtual void returnModeChanged(bool on) = 0;
    // Return mode: a sale's document number, scanned from its receipt or typed, brings that
    // sale's lines to be returned.
    virtual void returnAgainstReceipt(const QString& number) = 0;
};
