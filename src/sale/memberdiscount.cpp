#include "sale/memberdiscount.h"

#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/membercards.h"

namespace {

// The level as the sale shows and stores it (销售子.客户编码).
constexpr int kLevelBytes = 8;

}  // namespace

MemberDiscount::MemberDiscount(MemberState& state, MemberCards& cards, Messages& messages)
    : m_state(state), m_cards(cards), m_messages(messages) {}

void MemberDiscount::clearMember() {
    m_state.name.clear();
    m_state.level.clear();
    m_state.discount.reset();
}

void MemberDiscount::setOn(bool on) {
    m_state.on = on;
    m_state.cardNo.clear();
    clearMember();
}

void MemberDiscount::cardChanged(const QString& cardNo) {
    m_state.cardNo = cardNo;
    clearMember();
}

bool MemberDiscount::LookupMemberCard() {
    const std::optional<MemberCard> card = m_cards.card(m_state.cardNo.trimmed());
    if (!card) {
        clearMember();
        m_messages.show(QStringLiteral("没有找到此会员!"));
        return false;
    }
    // Both read before the member changes: a database that fails between them leaves no
    // member without a factor.
    const QString level = gbk::leftBytes(card->level, kLevelBytes);
    const std::optional<double> factor = m_cards.levelDiscount(level.trimmed());
    cardChanged(card->cardNo);
    m_state.name = card->name;
    m_state.level = level;
    m_state.discount = factor ? num::round(*factor, 2) : 1.0;
    return true;
}

bool MemberDiscount::checkMember() {
    if (!m_state.on || m_state.memberShown()) {
        return true;
    }
    m_messages.show(QStringLiteral("请输入会员的卡号!"));
    return false;
}

std::optional<double> MemberDiscount::discountFactor() const {
    // Without a member looked up there is no factor: an empty one would price the line at 0.
    return m_state.on ? m_state.discount : std::nullopt;
}
