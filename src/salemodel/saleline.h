#pragma once

#include <QString>

#include <optional>

// One line of the sale as typed values. The figures are empty until the line has them (the
// input line at the end of the sale has none); the texts are kept as entered or loaded, and
// the save trims them where the stored form asks for it.
struct SaleLine {
    // The remark of a line taken from a weighing-scale label.
    static inline const QString kBulkRemark = QStringLiteral("散装");

    QString code;  // 速记码: the product's 编码 once the line is filled, else what was typed
    QString unit;  // the unit sold: the product's base unit, a pack unit, or a digit typed
    std::optional<double> quantity;  // in `unit`, negative on a return line
    std::optional<double> discount;  // the factor the price is multiplied by (1 = none)
    std::optional<double> price;     // per `unit`
    std::optional<double> amount;    // what the line charges
    QString name;                    // 品名规格
    QString remark;                  // 备注
    // A scale label's line: its amount is the label's and nothing recomputes it.
    bool bulk = false;
    // A save left the line out (its product is gone or retired): it holds no product any more
    // and is never stored, booked or merged into.
    bool dropped = false;

    // The line holds a product that a save would store.
    bool holdsProduct() const { return !dropped && !code.trimmed().isEmpty(); }
    // The remark set, and with it the bulk mark: a line is bulk exactly while its remark reads
    // "散装", whoever wrote it (a label, a loaded document, the cashier).
    void setRemark(const QString& text);

    // quantity x price x discount at cents, rounded half away from zero; nullopt while a
    // figure is missing.
    std::optional<double> computedAmount() const;
    // The amount step (the cursor entering the discount column): the amount becomes the
    // computed one, unless the line is bulk or has no quantity.
    void amountStep();
    // RecalcLines on the line: a missing price or discount is 0 and both are kept at cents, a
    // missing quantity is 0, and in entry mode the amount is computed again (never on a bulk
    // line). The amount it then holds (0 when it has none, and for a dropped line, which stays
    // as it is).
    double recalc(bool entryMode);
    // A repeated scan of `code` in `baseUnit` adds to this line.
    bool takesScanOf(const QString& code, const QString& baseUnit) const;
    // Left out by a save: nothing of it counts any more.
    void drop();

    bool operator==(const SaleLine& other) const = default;
};
