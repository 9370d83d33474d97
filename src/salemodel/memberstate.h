#pragma once

#include <QString>

#include <optional>

// The member of the sale on the screen: member discount on or off, and the card looked up.
// The sale document holds it in its header and keeps it from one document to the next until
// the cashier changes it; MemberDiscount holds its rules.
struct MemberState {
    bool on = false;  // 会员打折销售 ticked
    QString cardNo;   // the card number as typed, or as stored once found (会员.卡号)
    QString name;     // 会员.持卡人姓名
    QString level;    // 会员.会员售价 cut to 8 bytes of GBK
    // The level's factor, rounded to cents; 1 when the level has none. Empty until a member is
    // looked up.
    std::optional<double> discount;

    // A looked-up member is shown: a name or a level (what the checkout asks for too).
    bool memberShown() const { return !name.trimmed().isEmpty() || !level.trimmed().isEmpty(); }
};
