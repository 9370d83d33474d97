#include "documents/settlementamounts.h"

#include "platform/numbers.h"

std::optional<QString> SettlementAmounts::change(const QString& dueText, const QString& paidText) {
    const auto due = num::parse(dueText);
    const auto paid = num::parse(paidText);
    if (!due || !paid) {
        return std::nullopt;
    }
    return num::general(num::subtract(*paid, *due));
}

std::optional<bool> SettlementAmounts::covers(const QString& dueText, const QString& paidText) {
    const auto due = num::parse(dueText);
    const auto paid = num::parse(paidText);
    if (!due || !paid) {
        return std::nullopt;
    }
    return num::subtract(*paid, *due) >= 0;
}
