/*
 * Builds, parses and toggles the tagged text records of picked products. build joins fixed tags
 * and field values in one order, and read recovers code, unit, price and name with field, which
 * cuts the text between a tag and the tag after it. tick keeps a pick list in step with row
 * clicks.
 */
#include "common/pickrecord.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

namespace {

const QString kCode = QStringLiteral("$11#");
const QString kUnit = QStringLiteral("$22#");
const QString kQuantity = QStringLiteral("$33#");
const QString kWarehouse = QStringLiteral("$55#");
const QString kEmpty = QStringLiteral("$66#");
const QString kUnnamed = QStringLiteral("$77#");
const QString kPrice = QStringLiteral("$88#");
const QString kName = QStringLiteral("$99#");
const QString kEnd = QStringLiteral("$00#");

// 售价 as the grid shows it: a number in its shortest form (6.8, not 6.8000 as PostgreSQL's
// numeric column reads), anything else as stored.
QString priceText(const QVariant& price) {
    const QString text = price.toString().trimmed();
    const auto value = num::parse(text);
    // Text that num::parse rejects, such as "n/a", comes back trimmed but otherwise as stored.
    return value ? num::general(*value) : text;
}

// The text between `tag` and `nextTag`, each at its first occurrence.
std::optional<QString> field(const QString& record, const QString& tag, const QString& nextTag) {
    const qsizetype start = record.indexOf(tag);
    const qsizetype end = record.indexOf(nextTag);
    // Rejects a missing tag (index -1) and a next tag found before this tag ends. Example: tag at
    // 0 and next tag at 10 with tag size 4 gives mid(4, 6); next tag at 4 gives an empty field.
    if (start < 0 || end < start + tag.size()) {
        return std::nullopt;
    }
    return record.mid(start + tag.size(), end - start - tag.size());
}

}  // namespace

namespace pickrecord {

std::optional<QString> build(const QVariant& code, const QVariant& unit, const QVariant& price,
                             const QVariant& name, const QString& warehouse) {
    // Code and price are not checked: a NULL code becomes empty text and a NULL price goes through
    // priceText.
    if (unit.isNull() || name.isNull()) {
        return std::nullopt;
    }
    // Only the warehouse and the name are trimmed; the code goes in as it converts.
    return kCode + code.toString() + kUnit + gbk::leftBytes(unit.toString(), 2) + kQuantity +
           QStringLiteral("1") + kWarehouse + warehouse.trimmed() + kEmpty + kUnnamed +
           QStringLiteral("1") + kPrice + priceText(price) + kName + name.toString().trimmed() +
           kEnd;
}

std::optional<PickRecord> read(const QString& record) {
    const auto code = field(record, kCode, kUnit);
    const auto unit = field(record, kUnit, kQuantity);
    const auto price = field(record, kPrice, kName);
    const auto name = field(record, kName, kEnd);
    if (!code || !unit || !price || !name) {
        return std::nullopt;
    }
    return PickRecord{*code, *unit, *price, *name};
}

void tick(QStringList& pickList, int selectedRows, const std::optional<QString>& record,
          bool selectedNow) {
    if (!record) {
        return;
    }
    // With one row selected, the list is rebuilt from that row alone, so a removal after the clear
    // removes nothing.
    if (selectedRows == 1) {
        pickList.clear();
    }
    if (selectedNow) {
        pickList.append(*record);
    } else {
        // Only the first equal copy goes; any duplicates stay.
        pickList.removeOne(*record);
    }
}

}  // namespace pickrecord
