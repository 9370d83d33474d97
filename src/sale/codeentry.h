#pragma once

#include <QString>

class Messages;
class ProductQueries;
class SaleGridController;
class SaleScreenActions;

// The code box: Enter runs a typed command or enters a product by its barcode. A barcode on a
// line already on the sale (same code, same unit) adds to that line; any other becomes a line
// of its own through five Enter keys queued to the grid.
class CodeEntry {
public:
    CodeEntry(SaleGridController& grid, ProductQueries& queries, SaleScreenActions& actions,
              Messages& messages);

    // Enter in the code box with its text.
    void enter(const QString& boxText);
    // AddScannedProduct: the product whose barcode is `barcode` (trimmed).
    void AddScannedProduct(const QString& barcode);

private:
    bool runCommand(const QString& text);
    // Weighing-scale labels are recognised here, before the barcode look-up.
    bool addScaleLabel(const QString& text);
    // The first line that holds the product in its base unit, or 0.
    int mergeTarget(const QString& code, const QString& baseUnit) const;
    bool mergeInto(int row);
    void newLine(const QString& code);
    void refuse();
    void doneWithBox();

    SaleGridController& m_grid;
    ProductQueries& m_queries;
    SaleScreenActions& m_actions;
    Messages& m_messages;
};
