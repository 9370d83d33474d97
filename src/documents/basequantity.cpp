/*
 * Converts a line's quantity to the product's base unit. The trimmed line unit is GBK-encoded and
 * compared first with the large-package unit, then with the base unit's two-byte name. If neither
 * matches, the quantity is multiplied by the factor written after the third byte of 单位. Every
 * multiplication goes through documentfigures::product.
 */
#include "documents/basequantity.h"

#include "documents/documentfigures.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

namespace {

std::optional<double> fail(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
    return std::nullopt;
}

// The number after the base unit's two bytes and one separator byte of the trimmed 单位.
std::optional<double> unitFactor(const QByteArray& unitBytes) {
    // A 单位 of three bytes or fewer holds no factor, so the unit cannot be converted.
    if (unitBytes.size() <= 3) {
        return std::nullopt;
    }
    return num::parse(gbk::decode(unitBytes.mid(3)));
}

}  // namespace

std::optional<double> BaseQuantity::of(const QString& lineUnit, double quantity,
                                       const ProductUnits& product, QString* error) {
    const std::optional<double> q = quantity;
    const QByteArray unit = gbk::encode(lineUnit.trimmed());
    // The large package is tested first, so a 大包装 equal to the base unit's name converts through
    // 小包装.
    if (unit == gbk::encode(product.bigPack.trimmed())) {
        if (!product.smallPack) {
            return fail(error, QStringLiteral("单位“%1”没有小包装数量。").arg(lineUnit.trimmed()));
        }
        return documentfigures::product(*q, *product.smallPack);
    }
    const QByteArray baseUnit = gbk::encode(product.unit.trimmed());
    // Only the first two bytes are compared, so a 单位 of "瓶*12" matches a line unit of 瓶.
    if (unit == baseUnit.left(2)) {
        return *q;
    }
    const auto factor = unitFactor(baseUnit);
    if (!factor) {
        return fail(error, QStringLiteral("单位“%1”无法换算为基本单位（商品单位“%2”）。")
                               .arg(lineUnit.trimmed(), product.unit.trimmed()));
    }
    return documentfigures::product(*q, *factor);
}
