#pragma once

#include <QString>

#include <array>
#include <optional>

// Pack units of a product. 柜组 lists unit names each followed by a number (箱4件12瓶: a 箱
// holds 4 件, a 件 holds 12 瓶); 换算数 names the pack units the digits 1, 2 and 3 choose (件箱).
// Both are read as GBK bytes, as the back office wrote them.
namespace unitconversion {

// How many base units one `unit` holds: the product of the numbers that follow the unit's
// first occurrence in `counterGroup`, each counted only when some other byte follows it
// (a number at the very end does not count). 箱4件12瓶 gives 箱 48, 件 12, 瓶 1; 件12 gives 件 1.
// nullopt when a number cannot be read (1.2.3).
std::optional<double> conversionFactor(const QString& unit, const QString& counterGroup);

// Whether `unit` occurs in `counterGroup`, byte for byte. An empty unit never does.
bool unitListed(const QString& unit, const QString& counterGroup);

// The unit choices 1..3 and the prompt over the grid. A 换算数 of 2, 4 or 6 bytes sets the
// first one, two or three choices and the prompt; any other length changes nothing, so the
// choices and the prompt of an earlier product stay.
struct UnitChoices {
    std::array<QString, 3> units;
    QString prompt;

    // Applies a product's 换算数; false when its length defines no choice.
    bool apply(const QString& packUnits);
    // The unit a typed digit stands for: "1".."3" with a defined choice; otherwise nullopt.
    std::optional<QString> unitForDigit(const QString& digit) const;
};

}  // namespace unitconversion
