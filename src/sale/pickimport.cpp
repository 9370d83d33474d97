#include "sale/pickimport.h"

#include "common/pickrecord.h"
#include "documents/salelines.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"

namespace {

void writeLine(SaleGridController& grid, const PickRecord& record) {
    const int row = grid.CurRow();
    grid.moveTo(SaleLines::Code, row);
    SaleLines& lines = grid.lines();
    lines.setCell(row, SaleLines::Code, record.code);
    lines.setCell(row, SaleLines::Unit, record.unit);
    for (const int column : {SaleLines::Quantity, SaleLines::Discount, SaleLines::Price}) {
        lines.setCell(row, column, QStringLiteral("1"));
    }
    lines.setCell(row, SaleLines::Amount, record.price);
    lines.setCell(row, SaleLines::Name, record.name);
    // The general fill sets code, name, unit, price and discount from the product.
    grid.fillCurrentLine();
    lines.appendLine();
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
    grid.RecalcLines();
    return written;
}
