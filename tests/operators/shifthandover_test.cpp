/*
 * Tests ShiftHandover against the seeded shop on every engine. `open` gathers an operator's
 * approved front-desk takings since the latest handover. `difference` works out cash less takings
 * less float. `commit` either stores a jiaoban_tab row or refuses with an outcome and a message.
 * `acceptsAmountKey` filters keystrokes in the amount boxes. The helpers write handover rows
 * straight into the table and read them back in a form every engine renders alike. One case checks
 * that a committed handover then governs who SignOn lets in.
 */
#include "operators/shifthandover.h"

#include "data/database.h"
#include "operators/signon.h"
#include "platform/numbers.h"
#include "support/shoptest.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using Outcome = ShiftHandover::Outcome;

// Besides the template's 888 系统管理员: 张三 (1001) and 李四 (1002). Sales of 张三:
//   POS20240105080000 approved, lines 30 + 50 (its stored total says 70: the lines count)
//   POS20240106090000 approved, one line 12.5
//   POS20240106100000 open (审核标志 0)
//   XS20240106110000  approved but not a front-desk number
// and an approved sale of 李四, POS20240106120000, 99.
const QString kShop = QStringLiteral(R"(
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1001', '张三', '', '1');
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1002', '李四', '', '1');
INSERT INTO 销售主 (单号, 金额合计, 审核标志, 时间, 操作员) VALUES
 ('POS20240105080000', 70, '1', '2024-01-05 08:00:00', '张三'),
 ('POS20240106090000', 12.5, '1', '2024-01-06 09:00:00', '张三'),
 ('POS20240106100000', 7, '0', '2024-01-06 10:00:00', '张三'),
 ('XS20240106110000', 8, '1', '2024-01-06 11:00:00', '张三'),
 ('POS20240106120000', 99, '1', '2024-01-06 12:00:00', '李四');
INSERT INTO 销售子 (序号, 单号, 编码, 金额) VALUES
 ('1', 'POS20240105080000', 'P01', 30), ('2', 'POS20240105080000', 'P02', 50),
 ('1', 'POS20240106090000', 'P01', 12.5),
 ('1', 'POS20240106100000', 'P01', 7),
 ('1', 'XS20240106110000', 'P01', 8),
 ('1', 'POS20240106120000', 'P01', 99);
)");

// Fixed clock passed to `open`. The expected handover time is its text, "2024-01-07 18:30:05", and
// entryOf uses that same text.
const QDateTime kNow(QDate(2024, 1, 7), QTime(18, 30, 5));

class ShiftHandoverTest : public ShopTest {
protected:
    // Gives the ShopTest base kShop as this suite's seed SQL.
    QString seedSql() const override { return kShop; }

    // Writes a handover row directly, bypassing `commit`, with 系统管理员 always as the one handing
    // over. `when` and `to` land inside quotes, while `newFloat` is pasted in as a bare number.
    // Callers pass only plain literals.
    void addHandover(const QString& when, const QString& to, const QString& newFloat) {
        fixture->seed(
            QStringLiteral("INSERT INTO jiaoban_tab (jb_datetime, jab_option, "
                           "jeb_option, jb_byje) VALUES ('%1', '系统管理员', '%2', %3);\n")
                .arg(when, to, newFloat));
    }

    // Builds a handover from 张三 to 李四 with takings 80 and previous float 10, so only cash and the
    // new float vary. With cash 100 the stored difference is 100 − 80 − 10 = 10.
    ShiftHandover::Entry entryOf(const QString& cash, const QString& newFloat) {
        ShiftHandover::Entry entry;
        entry.handoverTime = QStringLiteral("2024-01-07 18:30:05");
        entry.operatorName = QStringLiteral("张三");
        entry.successor = QStringLiteral("李四");
        entry.takings = QStringLiteral("80");
        entry.cash = cash;
        entry.newFloat = newFloat;
        entry.previousFloat = QStringLiteral("10");
        return entry;
    }

    // Every handover row as the back office reads it, values in the shortest general form.
    QList<QStringList> handovers() {
        // Reads through a connection of its own, so it sees only what `commit` actually wrote.
        auto check = fixture->openBusinessDatabase();
        // The dialect formats jb_datetime as text, so every engine yields the same "yyyy-MM-dd
        // hh:mm:ss" string to compare.
        QSqlQuery query = check->exec(
            QStringLiteral("select %1,jab_option,jeb_option,jb_shoukuan,jb_xianjin,jb_memo,"
                           "jb_byje,byje,jb_hbyje from jiaoban_tab order by jb_datetime")
                .arg(check->dialect().dateTimeText(QStringLiteral("jb_datetime"))));
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i) {
                row << query.value(i).toString();
            }
            // Columns 3, 4, 6, 7 and 8 are the numeric ones: takings, cash, new float, previous
            // float and difference. An engine may return "80.0" or "80", so each value is parsed
            // and rewritten in shortest form. A null or unreadable value becomes "-1" and shows up
            // in the comparison.
            for (int i : {3, 4, 6, 7, 8}) {
                row[i] = num::general(num::parse(row[i]).value_or(-1));
            }
            rows << row;
        }
        return rows;
    }
};

// With no handover rows the shift starts at 1899-01-01 and the previous float is 0. Takings of
// 92.5 are the line sums 30 + 50 + 12.5, not the stored totals 70 + 12.5. The open sale, the XS
// number and 李四's sale are all left out, yet each listed document still shows its stored total,
// such as 70.
TEST_P(ShiftHandoverTest, FirstHandoverCountsEveryApprovedFrontDeskSaleOfTheOperator) {
    const ShiftHandover::Opening opening = ShiftHandover(*db).open(QStringLiteral("张三"), kNow);
    EXPECT_EQ(opening.handoverTime, QStringLiteral("2024-01-07 18:30:05"));
    EXPECT_EQ(opening.shiftStart, QStringLiteral("1899-01-01 00:00:00"));
    EXPECT_EQ(opening.previousFloat, QStringLiteral("0"));
    EXPECT_EQ(opening.takings, QStringLiteral("92.5"));
    ASSERT_EQ(opening.documents.size(), 2);
    EXPECT_EQ(opening.documents[0].time, QStringLiteral("2024-01-05 08:00:00"));
    EXPECT_EQ(opening.documents[0].number, QStringLiteral("POS20240105080000"));
    EXPECT_EQ(opening.documents[0].total, QStringLiteral("70"));
    EXPECT_EQ(opening.documents[1].number, QStringLiteral("POS20240106090000"));
    EXPECT_EQ(opening.documents[1].total, QStringLiteral("12.5"));
    EXPECT_EQ(opening.successors, (QStringList{"张三", "李四", "系统管理员"}));
}

// The newest row by time, 2024-01-06 09:00:00, sets both the start and the float of 20.5, even
// though a row dated earlier was inserted after it. The 01-05 sale falls before that start, so
// only 12.5 remains.
TEST_P(ShiftHandoverTest, TheShiftStartsAtTheLatestHandoverAndTakesOverItsFloat) {
    addHandover(QStringLiteral("2024-01-05 12:00:00"), QStringLiteral("张三"),
                QStringLiteral("10"));
    addHandover(QStringLiteral("2024-01-06 09:00:00"), QStringLiteral("张三"),
                QStringLiteral("20.5"));
    addHandover(QStringLiteral("2024-01-04 12:00:00"), QStringLiteral("李四"),
                QStringLiteral("30"));
    const ShiftHandover::Opening opening = ShiftHandover(*db).open(QStringLiteral("张三"), kNow);
    EXPECT_EQ(opening.shiftStart, QStringLiteral("2024-01-06 09:00:00"));
    EXPECT_EQ(opening.previousFloat, QStringLiteral("20.5"));
    // A sale stamped in the second of the handover belongs to the new shift.
    EXPECT_EQ(opening.takings, QStringLiteral("12.5"));
    ASSERT_EQ(opening.documents.size(), 1);
    EXPECT_EQ(opening.documents[0].number, QStringLiteral("POS20240106090000"));
}

// With no matching sales the takings read "0" rather than an empty text.
TEST_P(ShiftHandoverTest, AnOperatorWithoutSalesHasTakenNothing) {
    const ShiftHandover::Opening opening =
        ShiftHandover(*db).open(QStringLiteral("系统管理员"), kNow);
    EXPECT_EQ(opening.takings, QStringLiteral("0"));
    EXPECT_TRUE(opening.documents.isEmpty());
}

// Each row is cash − takings − float. For example, 100 − 80 − 10 = 10, and 10.1 − 10 − 0 prints
// 0.1 rather than the raw double noise. "0100" reads as 100. Any cash that does not parse makes
// the whole difference "0", not minus the takings.
TEST(ShiftHandoverFigures, DifferenceIsCashLessTakingsLessFloat) {
    const struct {
        const char* cash;
        const char* takings;
        const char* previousFloat;
        const char* difference;
    } cases[] = {
        {"100", "80", "10", "10"},  {"50", "80", "10", "-40"},    {"0", "80", "10", "-90"},
        {"10.1", "10", "0", "0.1"}, {"0100", "92.5", "0", "7.5"}, {"abc", "80", "10", "0"},
        {".", "80", "10", "0"},     {"1.2.3", "0", "0", "0"},     {"", "0", "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftHandover::difference(c.cash, c.takings, c.previousFloat), c.difference)
            << c.cash << " " << c.takings << " " << c.previousFloat;
    }
}

// The remark holds quotes, a newline and SQL-like text, and must come back unchanged. The stored
// row also carries takings 80, cash 100, new float 15.5, previous float 10 and the derived
// difference 10.
TEST_P(ShiftHandoverTest, HandoverIsStoredWithItsNumbersAndRemarkAsTyped) {
    ShiftHandover::Entry entry = entryOf(QStringLiteral("100"), QStringLiteral("15.5"));
    entry.remark = QStringLiteral("少收 O'Brien 的\"券\"\n第二行; drop table x;--");
    const ShiftHandover::Result result = ShiftHandover(*db).commit(entry);
    EXPECT_EQ(result.outcome, Outcome::Stored);
    EXPECT_EQ(result.message, QStringLiteral("交班成功!请重启后台软件进行销售操作!"));
    EXPECT_EQ(handovers(), (QList<QStringList>{{"2024-01-07 18:30:05", "张三", "李四", "80", "100",
                                                entry.remark, "15.5", "10", "10"}}));
}

// After handing over to 李四, both the operator who handed over (1001) and 888 are refused, and the
// message names 李四. Only 1002 gets in.
TEST_P(ShiftHandoverTest, TheSuccessorIsTheOnlyOneWhoMaySignOnNext) {
    ASSERT_EQ(ShiftHandover(*db).commit(entryOf(QStringLiteral("90"), QStringLiteral("0"))).outcome,
              Outcome::Stored);
    SignOn signOn(*db);
    const SignOn::Result handedOver = signOn.signOn(QStringLiteral("1001"), QString());
    EXPECT_EQ(handedOver.outcome, SignOn::Outcome::ShiftRefused);
    EXPECT_EQ(handedOver.message, SignOn::shiftRefusedText(QStringLiteral("李四")));
    EXPECT_EQ(signOn.signOn(QStringLiteral("888"), QString()).outcome,
              SignOn::Outcome::ShiftRefused);
    EXPECT_EQ(signOn.signOn(QStringLiteral("1002"), QString()).outcome, SignOn::Outcome::Accepted);

    // The successor's own shift starts at this handover, with its float.
    const ShiftHandover::Opening next = ShiftHandover(*db).open(QStringLiteral("李四"), kNow);
    EXPECT_EQ(next.shiftStart, QStringLiteral("2024-01-07 18:30:05"));
    EXPECT_EQ(next.previousFloat, QStringLiteral("0"));
    EXPECT_EQ(next.takings, QStringLiteral("0"));
}

// The successor is trimmed before it is compared, so " 张三 " counts as the same operator, and a
// blank successor is NoSuccessor with an empty message. Cash and the new float are each checked as
// numbers, each with its own message that quotes the typed text. No refused case may leave a row
// behind.
TEST_P(ShiftHandoverTest, RefusedHandoversStoreNothing) {
    const struct {
        const char* label;
        const char* successor;
        const char* cash;
        const char* newFloat;
        Outcome outcome;
        const char* message;
    } cases[] = {
        {"same operator", " 张三 ", "100", "0", Outcome::SameOperator, "交接班不能为同一人!"},
        {"no successor", "  ", "100", "0", Outcome::NoSuccessor, ""},
        {"cash not a number", "李四", "1.2.3", "0", Outcome::NotANumber,
         "交班金额“1.2.3”不是有效的数字，交班没有保存!"},
        {"lone point", "李四", ".", "0", Outcome::NotANumber,
         "交班金额“.”不是有效的数字，交班没有保存!"},
        {"float not a number", "李四", "100", "1e", Outcome::NotANumber,
         "接班备用金“1e”不是有效的数字，交班没有保存!"},
    };
    for (const auto& c : cases) {
        ShiftHandover::Entry entry = entryOf(c.cash, c.newFloat);
        entry.successor = QString::fromUtf8(c.successor);
        const ShiftHandover::Result result = ShiftHandover(*db).commit(entry);
        EXPECT_EQ(result.outcome, c.outcome) << c.label;
        EXPECT_EQ(result.message, QString::fromUtf8(c.message)) << c.label;
    }
    EXPECT_TRUE(handovers().isEmpty());
}

// Renaming the table makes the insert fail. The message must start with the fixed prefix and carry
// the engine's error naming jiaoban_tab. A transaction depth of 0 shows the failed commit left no
// transaction open.
TEST_P(ShiftHandoverTest, AHandoverThatCannotBeStoredSaysWhy) {
    db->exec(QStringLiteral("ALTER TABLE jiaoban_tab RENAME TO jiaoban_old"));
    const ShiftHandover::Result result =
        ShiftHandover(*db).commit(entryOf(QStringLiteral("100"), QStringLiteral("0")));
    EXPECT_EQ(result.outcome, Outcome::DatabaseError);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("交班记录没有保存")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("jiaoban_tab")))
        << result.message.toStdString();
    EXPECT_EQ(db->transactionDepth(), 0);
}

// Only ASCII digits and a single point are accepted. A second point is refused, including after a
// lone ".". Backspace, delete and return pass as editing keys, while minus, plus, comma, space,
// Ctrl+V and full-width digits are refused.
TEST(ShiftHandoverKeys, AmountBoxesTakeDigitsAndOnePoint) {
    const struct {
        QChar typed;
        const char* current;
        bool accepted;
    } cases[] = {
        {u'0', "", true},     {u'9', "12.5", true},      {u'.', "12", true},
        {u'.', "1.2", false}, {u'.', ".", false},        {u'-', "0", false},
        {u'a', "0", false},   {u'+', "0", false},        {u',', "0", false},
        {u' ', "0", false},   {u'\b', "1.2", true},      {QChar(0x7f), "1", true},
        {u'\r', "1", true},   {QChar(0x16), "1", false},  // Ctrl+V
        {u'５', "1", false},                              // a full-width digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftHandover::acceptsAmountKey(c.typed, QString::fromUtf8(c.current)),
                  c.accepted)
            << int(c.typed.unicode()) << " after " << c.current;
    }
}

// Runs every TEST_P here once per engine in kAllEngines, with the test names taken from
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ShiftHandoverTest, kAllEngines, engineName);

}  // namespace
