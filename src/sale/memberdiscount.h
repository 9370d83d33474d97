#pragma once

#include "salemodel/memberstate.h"

#include <QString>

#include <optional>

class MemberCards;
class Messages;

// The member discount of the sale screen: switching it on and off, the card looked up, its
// level and the level's discount factor, which every line filled while it is on takes. Works on
// a MemberState that its owner keeps across documents; the screen shows that state in the
// member boxes and decides where the focus goes.
class MemberDiscount {
public:
    MemberDiscount(MemberState& state, MemberCards& cards, Messages& messages);

    const MemberState& state() const { return m_state; }

    // The member box ticked or unticked (by the cashier or a command): the card, name, level
    // and factor are emptied either way.
    void setOn(bool on);
    // The card box's text changed, typed or set: name, level and factor are emptied.
    void cardChanged(const QString& cardNo);
    // LookupMemberCard: the card of the card box (trimmed). Found: the stored card number, the
    // holder's name, the level (its first 8 GBK bytes, no character split) and the level's
    // factor. Not found: "没有找到此会员!" and name, level and factor empty. True when found.
    bool LookupMemberCard();
    // The check on entering the code box or the grid: with member discount on and no member
    // shown, "请输入会员的卡号!" and false (the card is asked for).
    bool checkMember();
    // The factor a line filled now takes: the member's, trimmed, while member discount is on
    // and a member has been looked up; otherwise the line's own discount rule applies.
    std::optional<double> discountFactor() const;

private:
    void clearMember();

    MemberState& m_state;
    MemberCards& m_cards;
    Messages& m_messages;
};
