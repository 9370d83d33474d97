/*
 * Line arithmetic: the amount is quantity times price times discount at cents, never recomputed on
 * bulk or dropped lines.
 */
#include "salemodel/saleline.h"

#include "platform/numbers.h"

void SaleLine::setRemark(const QString& text) {
    remark = text;
    // Removing that remark clears the bulk mark again.
    bulk = text.trimmed() == kBulkRemark;
}

std::optional<double> SaleLine::computedAmount() const {
    if (!quantity || !price || !discount) {
        return std::nullopt;
    }
    return num::round(*quantity * *price * *discount, 2);
}

void SaleLine::amountStep() {
    // A missing price or discount also keeps the old amount, since computedAmount is then nullopt.
    if (bulk || !quantity) {
        return;
    }
    if (const auto computed = computedAmount()) {
        amount = computed;
    }
}

double SaleLine::recalc(bool entryMode) {
    if (dropped) {
        return 0;
    }
    // Missing figures become 0 first, so an entry-mode amount comes out 0, never empty.
    price = num::round(price.value_or(0), 2);
    discount = num::round(discount.value_or(0), 2);
    quantity = quantity.value_or(0);
    if (entryMode && !bulk) {
        amount = computedAmount();
    }
    return amount.value_or(0);
}

bool SaleLine::takesScanOf(const QString& scannedCode, const QString& baseUnit) const {
    // A bulk line keeps its label's amount whatever its quantity: adding to it would sell the
    // goods without charging for them.
    return !bulk && !dropped && code.trimmed() == scannedCode && unit.trimmed() == baseUnit;
}

void SaleLine::drop() {
    dropped = true;
    amount = 0.0;
}
