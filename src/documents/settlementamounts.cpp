/*
 * Parses the typed payment and derives change as paid minus due; an exact payment, with zero
 * change, counts as covering.
 */
#include "documents/settlementamounts.h"

#include "platform/numbers.h"

std::optional<double> SettlementAmounts::paid(const QString& typed) {
    return num::parse(typed);
}

double SettlementAmounts::change(double due, double paid) {
    return num::subtract(paid, due);
}

bool SettlementAmounts::covers(double due, double paid) {
    return change(due, paid) >= 0;
}
