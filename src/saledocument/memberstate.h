#pragma once

#include <QString>

#include <optional>

// The member card of the sale: the member-discount switch and the card that was read. The
// member card work fills it; saving stores the card number, the level and the discount, and
// the checkout and the hold refuse a member sale without a member.
struct MemberState {
    bool discountOn = false;  // "会员打折销售" ticked
    QString cardNo;  // the card number box (销售主.发票号, the receivable's 订单号)
    QString name;    // the member's name beside it (客户名称 of the receivable)
    QString level;   // the member's level (销售子.客户编码)
    // The member's discount factor; none until a card has been read. A save makes it 0.
    std::optional<double> discount;

    // A member has been shown: a name or a level.
    bool identified() const { return !name.trimmed().isEmpty() || !level.trimmed().isEmpty(); }
};
