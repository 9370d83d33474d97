#pragma once

#include "settings/possettings.h"

#include <QString>

class Messages;
class ProductQueries;
struct LineProduct;
class SaleGridController;
class SaleScreenActions;

// The code box: Enter runs a typed command, enters a weighing-scale label, in return mode takes a
// document number for a return against its receipt, or enters a product by its barcode. A barcode
// on a line already on the sale (same code, same unit, not a bulk line) adds to that line; any
// other, and every label, is entered on the current line with the product the barcode found
// (SaleGridController::enterScannedLine).
class CodeEntry {
public:
    CodeEntry(SaleGridController& grid, ProductQueries& queries, SaleScreenActions& actions,
              Messages& messages);

    // The scale-label layout, read when the screen is created (labels are off until then).
    void setScaleLabels(const ScaleLabelSettings& settings) { m_scaleLabels = settings; }
    const ScaleLabelSettings& scaleLabels() const { return m_scaleLabels; }

    // Enter in the code box with its text.
    void enter(const QString& boxText);
    // AddScannedProduct: the product whose barcode is `barcode` (trimmed).
    void AddScannedProduct(const QString& barcode);
    // AddScaleLabel: a bulk line ("散装") of quantity 1 (-1 in return mode) with the label's
    // amount, which nothing recomputes; in return mode the amount is negated, so a returned
    // label lowers the total like any other return line. A label whose barcode no single
    // product has, or whose amount or price is not all digits, adds nothing.
    void AddScaleLabel(const QString& label);

private:
    bool runCommand(const QString& text);
    // Weighing-scale labels are recognised here, before the barcode look-up.
    bool scaleLabelEntered(const QString& text);
    bool receiptEntered(const QString& text);
    // The first line, not a bulk line, that holds the product in its base unit, or 0.
    int mergeTarget(const QString& code, const QString& baseUnit) const;
    bool mergeInto(int row);
    void newLine(const LineProduct& product);
    void refuse();
    void refuseLabel();
    void doneWithBox();

    SaleGridController& m_grid;
    ProductQueries& m_queries;
    SaleScreenActions& m_actions;
    Messages& m_messages;
    ScaleLabelSettings m_scaleLabels;
};
