#pragma once

#include <QString>

// A stock quantity, given in the largest unit, written over up to three units: 2.5 with the
// ratio text 1箱12盒10个 and the unit names 箱盒个 gives 2箱6盒 (the stock column 组合库存).
//
// The unit names hold one name per Chinese character, largest first; their length in GBK bytes
// picks the case (6 = three units, 4 = two, 2 = one, anything else gives ""). The ratio text's
// numbers are its runs of digits, each counted only when a non-digit follows it, the last byte
// never examined (so 1*12*10 yields 1 and 12 only): N1, N2, N3. Three units divide
// N3 x N2 x quantity into whole 箱, 盒 and 个; two units divide N2 x quantity into whole large
// and small units, else fall back to N2 x quantity small units; one unit writes N1 x quantity
// with six decimals. A zero part is left out; a zero or unreadable quantity, or any other
// failure, gives "". Products are taken on their shortest decimal text (num::general), so
// 2.55 x 12 x 10 counts as the whole number 306.
QString CompositeQtyText(const QString& quantity, const QString& ratioText,
                         const QString& unitNames);
