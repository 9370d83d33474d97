/*
 * Strips the stock figures from byCode, keeping each code's product record under the same key.
 */
#include "documents/salestock.h"

QHash<QString, ProductRecord> SaleStock::products() const {
    QHash<QString, ProductRecord> records;
    records.reserve(byCode.size());
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        records.insert(it.key(), it->product);
    }
    return records;
}
