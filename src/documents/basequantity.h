#pragma once

#include <QString>

#include <optional>

class Database;

// The unit data of a product that convert a line's quantity to the product's base unit.
struct ProductUnits {
    QString unit;                     // 商品.单位: base unit name (2 GBK bytes), then a factor
    QString bigPack;                  // 商品.大包装: the large package unit
    std::optional<double> smallPack;  // 商品.小包装: base units in one large package
};

// A line's quantity in the product's base unit, from the line's unit U (grid column 2) and
// quantity Q (column 3), compared byte for byte in GBK:
//   1. U is 大包装: Q x 小包装;
//   2. U is the first two bytes of 单位 (the base unit's name): Q itself;
//   3. otherwise Q x F, F the number written in 单位 from its fourth byte on (after the base
//      unit's two bytes and one separator), e.g. 12 in "瓶*12".
// Saving and approval both convert with it. A factor that cannot be read gives nullopt and
// `error` says which product and unit; the save then writes nothing at all.
class BaseQuantity {
public:
    static std::optional<double> of(const QString& lineUnit, double quantity,
                                    const ProductUnits& product, QString* error = nullptr);
};
