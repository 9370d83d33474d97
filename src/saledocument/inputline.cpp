#include "saledocument/inputline.h"

#include "salemodel/salelines.h"

namespace {

// A longer document counts its last line as a product while a save has not dropped it.
bool endsOnAProduct(const SaleLines& lines) {
    const SaleLine& last = lines.line(lines.lastRow());
    return lines.lastRow() > 1 ? !last.dropped : last.holdsProduct();
}

}  // namespace

std::optional<int> InputLine::give(SaleLines& lines) {
    if (!endsOnAProduct(lines)) {
        return std::nullopt;
    }
    lines.appendLine();
    return lines.lastRow();
}
