#include "saledocument/inputline.h"

#include "documents/salelines.h"

namespace {

bool endsOnAProduct(const SaleLines& lines) {
    const QString lastCode = lines.cell(lines.lastRow(), SaleLines::Code).trimmed();
    if (lines.lastRow() > 1) {
        return lastCode != QStringLiteral("0");
    }
    return !lastCode.isEmpty() && lastCode != QStringLiteral("0");
}

}  // namespace

std::optional<int> InputLine::give(SaleLines& lines) {
    if (!endsOnAProduct(lines)) {
        return std::nullopt;
    }
    lines.appendLine();
    return lines.lastRow();
}
