/*
 * Writes picked products into the sale grid, one line each. A record is read and skipped unless
 * its code is on sale; otherwise it is written at the cursor and filled from its product, and the
 * cursor moves down to a fresh line.
 */
#include "sale/pickimport.h"

#include "common/pickrecord.h"
#include "platform/numbers.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "salemodel/salelines.h"

namespace {

void writeLine(SaleGridController& grid, const PickRecord& record) {
    const int row = grid.CurRow();
    grid.moveTo(SaleLines::Code, row);
    grid.lines().change(row, [&record](SaleLine& line) {
        line.code = record.code;
        line.unit = record.unit;
        // Quantity 1 and the record's price as amount stay; price and discount are placeholders
        // until the fill.
        line.quantity = 1.0;
        line.discount = 1.0;
        line.price = 1.0;
        line.amount = num::parse(record.price);
        line.name = record.name;
    });
    // The general fill sets code, name, unit, price and discount from the product.
    grid.fillCurrentLine();
    grid.lines().appendLine();
    grid.moveTo(SaleLines::Code, row + 1);
}

}  // namespace

int ImportPickList(SaleGridController& grid, ProductQueries& queries, const QStringList& pickList) {
    int written = 0;
    for (const QString& text : pickList) {
        const auto record = pickrecord::read(text);
        if (!record || !queries.activeProductByCode(record->code.trimmed())) {
            continue;
        }
        writeLine(grid, *record);
        ++written;
    }
    // Recalculated once after the loop, even when nothing was written.
    grid.RecalcLines();
    return written;
}
