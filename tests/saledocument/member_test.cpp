#include "saledocument/saledocumentrig.h"

#include <functional>

#include "platform/numbers.h"

namespace {

const QString kNoMember = QStringLiteral("请输入会员姓名!");

// The member of the sale as the document holds it: on or off, card, name, level, factor.
QStringList memberOf(const SaleDocument& document) {
    const MemberState& member = document.header().member;
    return {member.on ? "on" : "off", member.cardNo, member.name, member.level,
            member.discount ? num::fixed(*member.discount, 2) : QString()};
}

// The shop's card 8001 is a 金卡, and a 金卡 buys at 0.90.
class SaleDocumentMemberTest : public SaleDocumentTest {
protected:
    void SetUp() override {
        SaleDocumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder->seed(
            QStringLiteral("INSERT INTO 会员活动 (会员类型, 折扣) VALUES ('金卡折扣', 0.9);"));
    }

public:
    // The card typed into the card box and, when `lookUp`, Enter pressed there.
    bool takeCard(bool on, const QString& cardNo, bool lookUp = true) {
        document->member().setOn(on);
        document->member().cardChanged(cardNo);
        const bool found = lookUp && document->LookupMemberCard();
        // The screen hands the grid the member's factor for every line it fills.
        actions.memberFactor = document->member().discountFactor();
        return found;
    }
};

// What the document stores and hands on of the member, whatever state the member is in at F8.
TEST_P(SaleDocumentMemberTest, TheCheckoutStoresTheCardAndLevelAndSettlesWithTheCardWhenOn) {
    const struct {
        const char* what;
        std::function<void(SaleDocumentMemberTest&)> member;
        QStringList said;
        QStringList cardsAsked;     // the card handed to the settlement dialog
        QList<QStringList> header;  // 发票号, 金额合计 of the stored header
        QList<QStringList> line;    // 进率, 金额, 客户编码 of the stored line
    } cases[] = {
        {"no member", {}, {}, {""}, {{"", "7"}}, {{"1", "7", ""}}},
        {"a member looked up",
         [](SaleDocumentMemberTest& t) { t.takeCard(true, QStringLiteral(" 8001 ")); },
         {},
         {"8001"},
         {{"8001", "6.3"}},
         {{"0.9", "6.3", "金卡"}}},
        {"a card typed, not looked up",
         [](SaleDocumentMemberTest& t) { t.takeCard(true, QStringLiteral("8001"), false); },
         {kNoMember},
         {},
         {},
         {}},
        // A card looked up while member discount is off is stored, but pays nothing.
        {"a card with member discount off",
         [](SaleDocumentMemberTest& t) { t.takeCard(false, QStringLiteral("8001")); },
         {},
         {""},
         {{"8001", "7"}},
         {{"1", "7", "金卡"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearDocuments();
        takeCard(false, QString(), false);
        if (c.member) {
            c.member(*this);
        }
        document->newDocument();
        actions.quantity = QStringLiteral("2");
        scan(QStringLiteral("6900001"));  // 矿泉水 3.50
        messages().clear();
        view.cardsAsked.clear();
        view.memberNameFocused = false;
        view.paid = QStringLiteral("10");
        document->checkout();

        EXPECT_EQ(messages().shown + messages().errors + view.refusals, c.said);
        EXPECT_EQ(view.memberNameFocused, !c.said.isEmpty());
        EXPECT_EQ(view.cardsAsked, c.cardsAsked);
        EXPECT_EQ(rows(QStringLiteral("select 发票号,金额合计 from 销售主")), c.header);
        EXPECT_EQ(rows(QStringLiteral("select 进率,金额,客户编码 from 销售子")), c.line);
    }
}

TEST_P(SaleDocumentMemberTest, TheNextSaleKeepsTheMemberAndItsFactor) {
    ASSERT_TRUE(takeCard(true, QStringLiteral("8001")));
    scan(QStringLiteral("6900002"));  // 面包 5.50
    view.paid = QStringLiteral("10");
    document->checkout();
    ASSERT_EQ(view.payment, (QStringList{"10", "5.05"}));

    EXPECT_EQ(memberOf(*document), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));
    EXPECT_EQ(rows(QStringLiteral("select 订单号,客户名称,应收款 from 销售应收款表")),
              (Rows{{"8001", "张三", "4.95"}}));
    scan(QStringLiteral("6900002"));
    EXPECT_EQ(document->lines().cell(1, SaleLines::Amount), QStringLiteral("4.95"));
}

// A held member sale comes back with its card to be looked up again; until then it cannot be
// settled as a member sale.
TEST_P(SaleDocumentMemberTest, ALoadedDocumentBringsBackItsCardWithoutTheMember) {
    ASSERT_TRUE(takeCard(true, QStringLiteral("8001")));
    scan(QStringLiteral("6900002"));
    const QString held = number();
    ASSERT_TRUE(document->hold());
    EXPECT_EQ(rows(QStringLiteral("select 发票号 from 销售主")), Rows{{"8001"}});

    takeCard(true, QStringLiteral("8002"));
    messages().clear();
    view.heldChoice = held;
    document->recall();
    ASSERT_EQ(number(), held);
    EXPECT_EQ(memberOf(*document), (QStringList{"on", "8001", "", "", ""}));

    view.paid = QStringLiteral("10");
    document->checkout();
    EXPECT_EQ(messages().shown, QStringList{kNoMember});
    EXPECT_TRUE(document->LookupMemberCard());
    document->checkout();
    EXPECT_EQ(view.cardsAsked, QStringList{"8001"});
    EXPECT_EQ(flags(), QStringList{"1"});
}

// A database that fails during the look-up is reported and leaves no member without a factor.
TEST_P(SaleDocumentMemberTest, ALookUpTheDatabaseRefusesFindsNoMember) {
    const QString busy = QStringLiteral("数据库正忙，请稍后再试。");
    for (const QString& refused : {QStringLiteral("from 会员 "), QStringLiteral("from 会员活动")}) {
        SCOPED_TRACE(refused.toStdString());
        messages().clear();
        RefusingDatabase refusing(refused, busy);
        EXPECT_FALSE(takeCard(true, QStringLiteral("8001")));
        EXPECT_EQ(messages().errors, QStringList{busy});
        EXPECT_EQ(memberOf(*document), (QStringList{"on", "8001", "", "", ""}));
        EXPECT_EQ(actions.memberFactor, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleDocumentMemberTest, kAllEngines, engineName);

}  // namespace
