#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A product picked in the catalogue or the product chooser for the sale screen, as the text
// record `PickList` holds:
//   "$11#" code "$22#" unit "$33#" "1" "$55#" warehouse "$66#" "$77#" "1" "$88#" price
//   "$99#" name "$00#"
// The unit is the first two GBK bytes of 单位 (one Chinese character), the price 售价 as
// text, the name 品名 trimmed. The import reads code, unit, price and name back.
struct PickRecord {
    QString code;
    QString unit;
    QString price;
    QString name;
};

namespace pickrecord {

// The record of a product row; nullopt when its unit or name is NULL (a record that cannot be
// built is never added).
std::optional<QString> build(const QVariant& code, const QVariant& unit, const QVariant& price,
                             const QVariant& name, const QString& warehouse);
// The fields the import uses. A field is the text between the first occurrence of its tag and
// the first occurrence of the tag after it; a record missing a tag, or with its tags out of
// order, is not read (nullopt), so a half-read record never becomes a line.
std::optional<PickRecord> read(const QString& record);
// A click on a row of a grid that ticks products: when exactly one row is selected, the list
// starts afresh; the row's record is then added when the row is now selected, or its first
// copy removed when it is not. A row without a record changes nothing.
void tick(QStringList& pickList, int selectedRows, const std::optional<QString>& record,
          bool selectedNow);

}  // namespace pickrecord
