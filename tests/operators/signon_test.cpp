/*
 * Tests SignOn on every engine against a program folder seeded with extra operators. `signOn`
 * checks, in order, the number, the password and then whether the latest handover names someone
 * else as successor. `lookUp` remembers its last result and reuses it when given an empty number.
 * The tests also cover how database errors surface and what the sign-on log records.
 */
#include "operators/signon.h"

#include "data/database.h"
#include "data/dberror.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"
#include "support/recordinglog.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Outcome = SignOn::Outcome;

// Refusal text when the latest handover's successor is 李四. The name appears in it twice.
const QString kSuccessorLiSi = QStringLiteral(
    "上一个用户：李四 还没有 [交班] ，你暂时不能进入POS销售,请用 李四 "
    "账户进入[交班]后再进入销售!");

// Besides the template's 888 (系统管理员, no password): a plain password, a password stored
// with blanks around it, and a number, name and password with quotes in them.
const QString kOperators = QStringLiteral(
    "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1001', '张三', 'abc', '1');\n"
    "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1002', '李四', ' pw ', '1');\n"
    "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('8''8', 'O''Brien', 'q''q', "
    "'1');\n");

// `when` is inserted raw, so callers pass either a quoted literal or NULL. `from` and `to` are
// quoted here.
QString handover(const QString& when, const QString& from, const QString& to) {
    return QStringLiteral(
               "INSERT INTO jiaoban_tab (jb_datetime, jab_option, jeb_option) "
               "VALUES (%1, '%2', '%3');\n")
        .arg(when, from, to);
}

class SignOnTest : public EngineTest {
protected:
    // When the engine is skipped or the base fails, the fixture, db and signOn stay null and the
    // test body does not run. The operators are seeded before the database is opened.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        fixture = std::make_unique<ProgramFolderFixture>(engine());
        fixture->seed(kOperators);
        db = fixture->openBusinessDatabase();
        ASSERT_TRUE(db);
        signOn = std::make_unique<SignOn>(*db);
    }

    // A refusal leaves signedOn empty, so `no` and `name` default to empty texts.
    void expectSignOn(const QString& number, const QString& password, Outcome outcome,
                      const QString& message, const QString& no = {}, const QString& name = {}) {
        const SignOn::Result result = signOn->signOn(number, password);
        const std::string label = (number + QStringLiteral(" / ") + password).toStdString();
        EXPECT_EQ(result.outcome, outcome) << label;
        EXPECT_EQ(result.message, message) << label;
        EXPECT_EQ(result.signedOn.no, no) << label;
        EXPECT_EQ(result.signedOn.name, name) << label;
    }

    std::unique_ptr<ProgramFolderFixture> fixture;
    std::unique_ptr<Database> db;
    std::unique_ptr<SignOn> signOn;
};

// Number and password are both trimmed, so " 888 " with "   " and "1001" with "  abc\t" succeed,
// and stored " pw " matches "pw". Passwords are case-sensitive and inner blanks count. Quotes in a
// number or password match literally, and an injection-shaped number is simply NotFound. A blank
// number is refused before any password check.
TEST_P(SignOnTest, WithoutHandoverTheRightPasswordSignsOn) {
    const QString wrong = QStringLiteral("对不起密码错误!不能登入");
    const QString unknown = QStringLiteral("对不起，此工号不存在!");
    const QString noNumber = QStringLiteral("请选择一个工号");
    struct Case {
        QString number;
        QString password;
        Outcome outcome;
        QString message;
        QString no;
        QString name;
    };
    const Case cases[] = {
        {"888", "", Outcome::Accepted, {}, "888", "系统管理员"},
        {" 888 ", "   ", Outcome::Accepted, {}, "888", "系统管理员"},
        {"888", "x", Outcome::WrongPassword, wrong, {}, {}},
        {"1001", "abc", Outcome::Accepted, {}, "1001", "张三"},
        {"1001", "  abc\t", Outcome::Accepted, {}, "1001", "张三"},
        {"1001", "ABC", Outcome::WrongPassword, wrong, {}, {}},
        {"1001", "a bc", Outcome::WrongPassword, wrong, {}, {}},
        {"1001", "", Outcome::WrongPassword, wrong, {}, {}},
        {"1002", "pw", Outcome::Accepted, {}, "1002", "李四"},
        {"1002", " pw ", Outcome::Accepted, {}, "1002", "李四"},
        {"8'8", "q'q", Outcome::Accepted, {}, "8'8", "O'Brien"},
        {"8'8", "", Outcome::WrongPassword, wrong, {}, {}},
        {"9999", "", Outcome::NotFound, unknown, {}, {}},
        {"8' OR '1'='1", "", Outcome::NotFound, unknown, {}, {}},
        {"", "", Outcome::EmptyNumber, noNumber, {}, {}},
        {"  ", "abc", Outcome::EmptyNumber, noNumber, {}, {}},
    };
    for (const Case& c : cases) {
        expectSignOn(c.number, c.password, c.outcome, c.message, c.no, c.name);
    }
    // No order is promised, so the list is sorted before comparing.
    QStringList numbers = signOn->operatorNumbers();
    numbers.sort();
    EXPECT_EQ(numbers.join(QLatin1Char(' ')).toStdString(), "1001 1002 8'8 888");
}

// The first row inserted is the newer one, so choosing by insertion order would pick 系统管理员 instead
// of 李四.
TEST_P(SignOnTest, AfterAHandoverOnlyTheSuccessorSignsOn) {
    // The latest handover is the one with the greatest time, not the last row written.
    fixture->seed(handover("'2024-03-02 08:00:00'", "系统管理员", "李四") +
                  handover("'2024-03-01 20:00:00'", "张三", "系统管理员"));
    expectSignOn("1001", "abc", Outcome::ShiftRefused, kSuccessorLiSi);
    // The one who handed over is bound by the rule as well.
    expectSignOn("888", "", Outcome::ShiftRefused, kSuccessorLiSi);
    // The password is checked before the shift.
    expectSignOn("888", "x", Outcome::WrongPassword, QStringLiteral("对不起密码错误!不能登入"));
    expectSignOn("1002", "pw", Outcome::Accepted, {}, "1002", "李四");
}

// The stored "李四 " still admits 李四, so the successor is trimmed for the match. The message keeps
// the stored blank, which produces the doubled space.
TEST_P(SignOnTest, SuccessorStoredWithBlanksStillAdmitsThatOperator) {
    fixture->seed(handover("'2024-03-02 08:00:00'", "张三", "李四 "));
    expectSignOn("1002", "pw", Outcome::Accepted, {}, "1002", "李四");
    expectSignOn(
        "1001", "abc", Outcome::ShiftRefused,
        QStringLiteral("上一个用户：李四  还没有 [交班] ，你暂时不能进入POS销售,请用 李四  "
                       "账户进入[交班]后再进入销售!"));
}

// A row with a NULL time is never taken as the latest, even though 张三 is named there.
TEST_P(SignOnTest, HandoverWithoutTimeIsNotTheLatest) {
    fixture->seed(handover("NULL", "系统管理员", "张三") +
                  handover("'2024-03-02 08:00:00'", "系统管理员", "李四"));
    expectSignOn("1002", "pw", Outcome::Accepted, {}, "1002", "李四");
    expectSignOn("1001", "abc", Outcome::ShiftRefused, kSuccessorLiSi);
}

// Until the first look-up an empty number yields NoNumber with no name. After a failed look-up, an
// empty number repeats NotFound and its message rather than falling back to an earlier hit.
TEST_P(SignOnTest, EmptyNumberReusesTheLastLookUp) {
    using LookUp = SignOn::LookUpOutcome;
    // Nothing looked up yet: there is no operator, and none can sign on.
    EXPECT_EQ(signOn->lookUp(QString()).outcome, LookUp::NoNumber);
    EXPECT_EQ(signOn->lookUp(QString()).found.name, QString());
    expectSignOn("", "", Outcome::EmptyNumber, QStringLiteral("请选择一个工号"));

    EXPECT_EQ(signOn->lookUp(QStringLiteral(" 1001 ")).found.name, QStringLiteral("张三"));
    const SignOn::LookUp reused = signOn->lookUp(QStringLiteral("  "));
    EXPECT_EQ(reused.outcome, LookUp::Found);
    EXPECT_EQ(reused.found.no, QStringLiteral("1001"));
    EXPECT_EQ(reused.found.name, QStringLiteral("张三"));

    EXPECT_EQ(signOn->lookUp(QStringLiteral("9999")).outcome, LookUp::NotFound);
    const SignOn::LookUp again = signOn->lookUp(QString());
    EXPECT_EQ(again.outcome, LookUp::NotFound);
    EXPECT_EQ(again.message, QStringLiteral("对不起，此工号不存在!"));
    EXPECT_EQ(again.found.name, QString());
}

// `signOn` goes by the number it is given, never by the operator remembered from `lookUp`.
TEST_P(SignOnTest, TheNumberInTheBoxDecidesWhoSignsOn) {
    // Looked up 888, then typed an unknown number without a new look-up.
    signOn->lookUp(QStringLiteral("888"));
    expectSignOn("9999", "", Outcome::NotFound, QStringLiteral("对不起，此工号不存在!"));
    // Looked up 1001, then typed 888: its own empty password signs 888 on.
    signOn->lookUp(QStringLiteral("1001"));
    expectSignOn("888", "", Outcome::Accepted, {}, "888", "系统管理员");
    // A number that was not found never signs anyone on with an empty password.
    signOn->lookUp(QStringLiteral("9999"));
    expectSignOn("9999", "", Outcome::NotFound, QStringLiteral("对不起，此工号不存在!"));
}

// Without jiaoban_tab, sign-on fails with DatabaseError and an empty message, while `lookUp` still
// works. Once 权限密码 is dropped too, `lookUp` and `operatorNumbers` throw DbError, whereas `signOn`
// still returns DatabaseError.
TEST_P(SignOnTest, DatabaseErrorEndsTheAttemptSilently) {
    fixture->seed(QStringLiteral("DROP TABLE jiaoban_tab;\n"));
    expectSignOn("888", "", Outcome::DatabaseError, {});
    EXPECT_EQ(signOn->lookUp(QStringLiteral("888")).found.name, QStringLiteral("系统管理员"));

    fixture->seed(QStringLiteral("DROP TABLE 权限密码;\n"));
    expectSignOn("888", "", Outcome::DatabaseError, {});
    EXPECT_THROW(signOn->lookUp(QStringLiteral("888")), DbError);
    EXPECT_THROW(signOn->operatorNumbers(), DbError);
}

// The log names who tried and why it failed; what was typed as a password never reaches it.
TEST_P(SignOnTest, SignOnIsLoggedWithoutThePassword) {
    // Records what is logged while it exists. Each refusal names the number and the reason, and
    // the last line shows a successful sign-on with number and name.
    RecordingLog log;
    signOn->signOn(QStringLiteral("1001"), QStringLiteral("secret-guess"));
    signOn->signOn(QStringLiteral("4711"), QStringLiteral("abc"));
    signOn->signOn(QStringLiteral("1001"), QStringLiteral("abc"));
    EXPECT_EQ(
        log.infos(),
        (QStringList{QStringLiteral("operator: sign-on refused (wrong password): operator 1001"),
                     QStringLiteral("operator: sign-on refused (no such operator): operator 4711"),
                     QStringLiteral("operator: sign-on 1001 张三")}));
    EXPECT_FALSE(log.all().contains(QStringLiteral("secret-guess")));
    EXPECT_FALSE(log.all().contains(QStringLiteral("abc")));
}

// Runs every TEST_P here once per engine in kAllEngines, with the test names taken from
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SignOnTest, kAllEngines, engineName);

}  // namespace
