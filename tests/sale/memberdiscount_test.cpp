/*
 * Tests MemberDiscount against MemberCards reading a seeded member table, with the results written
 * into a MemberState the test inspects. The calls follow the cashier's order: setOn ticks member
 * discount, cardChanged takes the typed card text, and LookupMemberCard fills the name, level and
 * discount. discountFactor and checkMember then decide whether lines take the member's factor and
 * whether a sale may go on, showing messages through the folder's message log.
 */
#include "sale/memberdiscount.h"

#include "platform/numbers.h"

#include "sale/membercards.h"
#include "sale/saleentryrig.h"

namespace {

// Expected as the only shown message when a card lookup fails.
const QString kNotFound = QStringLiteral("没有找到此会员!");
// Expected when checkMember runs with member discount on but no member looked up.
const QString kCardWanted = QStringLiteral("请输入会员的卡号!");

// Cards with awkward numbers, and levels with and without a discount row.
const QString kMembers = QStringLiteral(R"(
INSERT INTO 会员 (卡号, 持卡人姓名, 电话, 会员售价, 购物目的, 邮编) VALUES
 ('8001', '张三', '', '金卡', 100, 10),
 ('O''B 77', 'O''Brien', '', '金卡会员', 0, 0),
 ('1234567890123456789012345678901234567890', '长卡', '', '银卡', 0, 0),
 ('会员卡一号', '李四', '', '钻石VIP会员', 0, 0),
 ('8005', '', '', '普通', 0, 0),
 ('8006', '赵六', '', '空折扣', 0, 0);
INSERT INTO 会员活动 (会员类型, 折扣) VALUES
 ('金卡折扣', 0.9), ('金卡会员折扣', 0.95), ('钻石VIP折扣', 0.855),
 ('钻石VIP会员折扣', 0.5), ('空折扣折扣', NULL);
)");

class MemberDiscountTest : public SaleDataTest {
protected:
    // When the base fixture skipped or failed, there is no usable folder, so seeding and building
    // the objects are skipped.
    void SetUp() override {
        SaleDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder->seed(kMembers);
        cards = std::make_unique<MemberCards>(db());
        member = std::make_unique<MemberDiscount>(state, *cards, folder->messages);
    }
    // Member discount ticked and a card typed and looked up.
    bool takeCard(const QString& cardNo) {
        member->setOn(true);
        member->cardChanged(cardNo);
        return member->LookupMemberCard();
    }

    MemberState state;
    std::unique_ptr<MemberCards> cards;
    std::unique_ptr<MemberDiscount> member;
};

// A discount row is found by the level followed by 折扣. So 金卡 reads 0.9 and shows 0.90, and 钻石VIP
// reads 0.855, held as 0.86. A level with no row or a NULL discount gives 1.00. Blanks around the
// typed text are trimmed before the match, while quotes match literally.
TEST_P(MemberDiscountTest, CardsAreFoundByTheirExactNumberOrNotAtAll) {
    const struct {
        const char* typed;
        const char* card;  // the card box afterwards
        const char* name;
        const char* level;
        const char* discount;
    } found[] = {
        {"8001", "8001", "张三", "金卡", "0.90"},
        {"  8001 ", "8001", "张三", "金卡", "0.90"},
        {"O'B 77", "O'B 77", "O'Brien", "金卡会员", "0.95"},  // exactly 8 bytes
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890",
         "长卡", "银卡", "1.00"},                                 // no discount row
        {"会员卡一号", "会员卡一号", "李四", "钻石VIP", "0.86"},  // cut before 会
        {"8005", "8005", "", "普通", "1.00"},
        {"8006", "8006", "赵六", "空折扣", "1.00"},  // an empty 折扣 is no discount
    };
    for (const auto& c : found) {
        folder->messages.clear();
        member->setOn(true);
        member->cardChanged(QString::fromUtf8(c.typed));
        EXPECT_TRUE(member->LookupMemberCard()) << c.typed;
        EXPECT_EQ(state.cardNo, QString::fromUtf8(c.card)) << c.typed;
        EXPECT_EQ(state.name, QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(state.level, QString::fromUtf8(c.level)) << c.typed;
        EXPECT_EQ(state.discount, num::parse(QString::fromUtf8(c.discount))) << c.typed;
        EXPECT_TRUE(folder->messages.all().isEmpty()) << c.typed;
    }

    // These fail an exact match: texts with quotes and statement separators, a different letter
    // case, an inner blank, a card one digit longer, and a quoted number.
    const char* missing[] = {
        "8002",     "8001'",  "' or '1'='1", "8001; delete from 会员; --",
        "80 01",    "o'b 77", "会员卡二号",  "12345678901234567890123456789012345678901",
        "\"8001\"",
    };
    for (const char* typed : missing) {
        folder->messages.clear();
        // A member is taken first, so each failure must visibly clear name, level and discount
        // while keeping the typed text and the tick.
        takeCard(QStringLiteral("8001"));
        member->cardChanged(QString::fromUtf8(typed));
        EXPECT_FALSE(member->LookupMemberCard()) << typed;
        EXPECT_EQ(folder->messages.shown, QStringList{kNotFound}) << typed;
        EXPECT_TRUE(folder->messages.errors.isEmpty()) << typed;
        EXPECT_EQ(state.cardNo, QString::fromUtf8(typed)) << typed;
        EXPECT_TRUE(state.on) << typed;
        EXPECT_EQ(state.name + state.level, QString()) << typed;
        EXPECT_EQ(state.discount, std::nullopt) << typed;
        EXPECT_EQ(member->discountFactor(), std::nullopt) << typed;
    }
    // All six seeded rows are still there, so the typed texts reached the query only as values.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from 会员"))->toInt(), 6);
}

// With member discount off, there is no factor and checkMember lets the sale go on without a
// member.
TEST_P(MemberDiscountTest, TheFactorGoesWithMemberDiscountOnly) {
    EXPECT_EQ(member->discountFactor(), std::nullopt);
    EXPECT_TRUE(member->checkMember());

    // On without a member: lines keep their own discount, not an empty factor.
    member->setOn(true);
    EXPECT_EQ(member->discountFactor(), std::nullopt);
    EXPECT_FALSE(member->checkMember());
    EXPECT_EQ(folder->messages.shown, QStringList{kCardWanted});

    ASSERT_TRUE(takeCard(QStringLiteral("8001")));
    EXPECT_EQ(member->discountFactor(), 0.9);
    EXPECT_TRUE(member->checkMember());

    // Typing into the card box forgets the member until it is looked up again.
    member->cardChanged(QStringLiteral("800"));
    EXPECT_EQ(state.name + state.level, QString());
    EXPECT_EQ(state.discount, std::nullopt);
    EXPECT_FALSE(member->checkMember());

    // Ticking again, or unticking, empties everything.
    ASSERT_TRUE(takeCard(QStringLiteral("8001")));
    // Ticking while already ticked clears the card and member, just as unticking does.
    member->setOn(true);
    EXPECT_EQ(state.cardNo + state.name + state.level, QString());
    EXPECT_EQ(state.discount, std::nullopt);
    ASSERT_TRUE(takeCard(QStringLiteral("8001")));
    member->setOn(false);
    EXPECT_FALSE(state.on);
    EXPECT_EQ(state.cardNo + state.name + state.level, QString());
    EXPECT_EQ(state.discount, std::nullopt);
    EXPECT_EQ(member->discountFactor(), std::nullopt);
}

// checkMember accepts card 8005 although its name is empty, because a level is present, and it
// shows no message.
TEST_P(MemberDiscountTest, AMemberWithoutANameButWithALevelPassesTheCheck) {
    ASSERT_TRUE(takeCard(QStringLiteral("8005")));
    folder->messages.clear();
    EXPECT_TRUE(member->checkMember());
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

// Each test runs once for every engine in kAllEngines.
INSTANTIATE_TEST_SUITE_P(Engines, MemberDiscountTest, kAllEngines, engineName);

}  // namespace
