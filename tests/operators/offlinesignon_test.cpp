/*
 * Checks SignOn with an OperatorCache. While the server answers, outcomes match those of a SignOn
 * without a cache, and each operator read is kept with a hashed password, its rights and the
 * handover successor. Once the ServerLine is cut, kept operators sign on against the cache, rights
 * come from it, and the log marks these sign-ons as offline. KeptOperatorsTest runs on every
 * engine. OfflineSignOnTest runs on Postgres only, and its SetUp signs three operators on before
 * cutting the line, so each of its tests starts offline with a known cache.
 */
#include "operators/operatorcache.h"
#include "operators/rights.h"
#include "operators/signon.h"

#include "data/database.h"
#include "data/dberror.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"
#include "support/recordinglog.h"
#include "support/serverline.h"
#include "support/shoptest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using Outcome = SignOn::Outcome;

// 1001 may sell and delete more, 1002 may sell, 1003 may not sell; 1004 never signs on while
// the server answers.
const QString kOperators = QStringLiteral(
    "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细) VALUES "
    "('1001', '张三', 'abc', '1', '1'), ('1002', '李四', ' pw ', '1', '0'), "
    "('1003', '王五', 'xyz', '0', '0'), ('1004', '赵六', 'never', '1', '1');\n");

// The text a wrong password gets, both online and offline.
const QString kWrongPassword = QStringLiteral("对不起密码错误!不能登入");

// Seeds a handover row whose jeb_option names the operator the shift passes to; the cache later
// reports that name as shiftHolder().
QString handoverTo(const QString& successor) {
    return QStringLiteral(
               "INSERT INTO jiaoban_tab (jb_datetime, jab_option, jeb_option) "
               "VALUES ('2024-03-02 08:00:00', '系统管理员', '%1');\n")
        .arg(successor);
}

class KeptOperatorsTest : public ShopTest {
protected:
    QString seedSql() const override { return kOperators; }

    QTemporaryDir folder;
    // The cache lives in the test's own temporary folder, so each test begins with no operators
    // kept.
    OperatorCache cache{folder.filePath(QStringLiteral("operators.cache"))};
};

// With the operators kept, every sign-on against the server ends as it does without them.
TEST_P(KeptOperatorsTest, KeepingChangesNoOnlineSignOn) {
    fixture->seed(handoverTo(QStringLiteral("李四")));
    SignOn plain(*db);
    SignOn keeping(*db, &cache);
    // Each attempt is "number/password": "/" gives an empty number, "1002/" an empty password, and
    // 9999 is not on the server.
    for (const char* attempt : {"1001/abc", "1001/ABC", "1002/pw", "1002/", "1003/xyz", "9999/",
                                "/", "888/", "1004/wrong"}) {
        const QStringList parts = QString::fromUtf8(attempt).split(u'/');
        // The same attempt runs through a SignOn without a cache and one with it. Outcome, message
        // and signed-on number must match, and none may be marked offline while the server
        // answers.
        const SignOn::Result expected = plain.signOn(parts[0], parts[1]);
        const SignOn::Result got = keeping.signOn(parts[0], parts[1]);
        EXPECT_EQ(got.outcome, expected.outcome) << attempt;
        EXPECT_EQ(got.message, expected.message) << attempt;
        EXPECT_EQ(got.signedOn.no, expected.signedOn.no) << attempt;
        EXPECT_FALSE(got.offline) << attempt;
    }
}

// Every operator read at a sign-on is kept, whatever the outcome: its name, the rights a sale
// needs, the hash of the password the server holds, and the handover's successor.
TEST_P(KeptOperatorsTest, ASignOnAgainstTheServerKeepsTheOperator) {
    SignOn signOn(*db, &cache);
    EXPECT_EQ(signOn.signOn(QStringLiteral("1001"), QStringLiteral("abc")).outcome,
              Outcome::Accepted);
    // A refused sign-on still keeps the operator with the server's password, so later "pw" matches
    // and "wrong" does not.
    EXPECT_EQ(signOn.signOn(QStringLiteral("1002"), QStringLiteral("wrong")).outcome,
              Outcome::WrongPassword);
    // Seeded after the first two sign-ons, so the shift holder kept is the one read at the last
    // sign-on.
    fixture->seed(handoverTo(QStringLiteral("王五")));
    EXPECT_EQ(signOn.signOn(QStringLiteral("1003"), QStringLiteral("xyz")).outcome,
              Outcome::Accepted);

    QStringList numbers = cache.numbers();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"),
                                    QStringLiteral("1003")}));
    EXPECT_EQ(cache.find(QStringLiteral("1001"))->name, QStringLiteral("张三"));
    // Rights are kept as the list of rights the row grants, in this order; 1003 holds neither
    // right and keeps an empty list.
    EXPECT_EQ(cache.find(QStringLiteral("1001"))->rights,
              (QStringList{rights::kPosSale, rights::kSalespersonDetail}));
    EXPECT_EQ(cache.find(QStringLiteral("1002"))->rights, QStringList{rights::kPosSale});
    EXPECT_TRUE(cache.find(QStringLiteral("1003"))->rights.isEmpty());
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("1001"), QStringLiteral("abc")));
    // The server holds " pw " with blanks, and the kept hash is compared trimmed, so "pw" matches.
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("1002"), QStringLiteral("pw")));
    EXPECT_FALSE(cache.passwordMatches(QStringLiteral("1002"), QStringLiteral("wrong")));
    EXPECT_EQ(cache.shiftHolder(), QStringLiteral("王五"));

    // The cache file must be readable and writable by its owner only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cache.file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(cache.file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Neither the password of 1003 nor its Base64 form may appear in the file.
    EXPECT_FALSE(bytes.contains("xyz"));
    EXPECT_FALSE(bytes.contains(QByteArray("xyz").toBase64()));
}

// The back office deleted the operator: the server's answer drops it from the kept ones.
TEST_P(KeptOperatorsTest, AnOperatorTheServerNoLongerHasIsDropped) {
    SignOn signOn(*db, &cache);
    signOn.signOn(QStringLiteral("1001"), QStringLiteral("abc"));
    ASSERT_TRUE(cache.find(QStringLiteral("1001")));
    // With the row gone from the server, the next sign-on gets the server's answer that the number
    // does not exist.
    fixture->seed(QStringLiteral("DELETE FROM 权限密码 WHERE 工号='1001';\n"));
    EXPECT_EQ(signOn.signOn(QStringLiteral("1001"), QStringLiteral("abc")).message,
              QStringLiteral("对不起，此工号不存在!"));
    // That answer removes 1001 from the cache.
    EXPECT_FALSE(cache.find(QStringLiteral("1001")));
}

// What cannot be kept is named in the log; the sign-on ends as it would have.
TEST_P(KeptOperatorsTest, AFailureToKeepLeavesTheSignOnAlone) {
    // Dropping one right column makes reading the operator's rights fail; the sign-on below goes
    // through a connection opened after the change.
    fixture->seed(QStringLiteral("ALTER TABLE 权限密码 DROP COLUMN 业务员销售明细;\n"));
    auto other = fixture->openBusinessDatabase();
    ASSERT_TRUE(other);
    RecordingLog log;
    SignOn signOn(*other, &cache);
    // The sign-on is still accepted, yet 1001 is not kept, and the log names the operator that
    // could not be kept.
    EXPECT_EQ(signOn.signOn(QStringLiteral("1001"), QStringLiteral("abc")).outcome,
              Outcome::Accepted);
    EXPECT_FALSE(cache.find(QStringLiteral("1001")));
    EXPECT_TRUE(log.errors().join(u'\n').contains(
        QStringLiteral("operator 1001 not kept for offline sign-on")));
}

// Runs the kept-operator tests on every engine in kAllEngines, naming each instance with
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, KeptOperatorsTest, kAllEngines, engineName);

// The till's line to the server is cut (its port closed): the kept operators sign on.
class OfflineSignOnTest : public KeptOperatorsTest {
protected:
    void SetUp() override {
        KeptOperatorsTest::SetUp();
        // Stops before any server line is opened when the base SetUp skipped the engine or failed.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        line = std::make_unique<ServerLine>();
        QString error;
        // till is the business database reached through the line, so cutting the line cuts this
        // connection.
        till = line->open(&error);
        ASSERT_TRUE(till) << error.toStdString();
        signOn = std::make_unique<SignOn>(*till, &cache);
        // Signed on here while the server answered, the latest handover to 李四.
        ASSERT_EQ(signOn->signOn(QStringLiteral("1001"), QStringLiteral("abc")).outcome,
                  Outcome::Accepted);
        ASSERT_EQ(signOn->signOn(QStringLiteral("1003"), QStringLiteral("xyz")).outcome,
                  Outcome::Accepted);
        // Seeded between the sign-ons. 1001 and 1003 were kept before this row existed, and 1002's
        // sign-on reads it, which leaves this successor as the kept shift holder.
        fixture->seed(handoverTo(QStringLiteral("李四")));
        ASSERT_EQ(signOn->signOn(QStringLiteral("1002"), QStringLiteral("pw")).outcome,
                  Outcome::Accepted);
        // From here on the till cannot reach the server.
        line->cut();
    }

    // Signs on and checks outcome, message and name. The password never comes back in the result,
    // and every outcome except EmptyNumber is marked offline.
    void expectSignOn(const QString& number, const QString& password, Outcome outcome,
                      const QString& message, const QString& name = {}) {
        const SignOn::Result result = signOn->signOn(number, password);
        const std::string label = (number + QStringLiteral(" / ") + password).toStdString();
        EXPECT_EQ(result.outcome, outcome) << label;
        EXPECT_EQ(result.message, message) << label;
        EXPECT_EQ(result.signedOn.name, name) << label;
        EXPECT_EQ(result.signedOn.password, QString()) << label;
        EXPECT_EQ(result.offline, outcome != Outcome::EmptyNumber) << label;
    }

    std::unique_ptr<ServerLine> line;
    std::unique_ptr<Database> till;
    std::unique_ptr<SignOn> signOn;
};

TEST_P(OfflineSignOnTest, KeptOperatorsSignOnWithTheirPasswordAndTheShiftRule) {
    // Messages for a kept operator who does not hold the shift, and for a number the cache does
    // not hold.
    const QString shiftRefused = SignOn::shiftRefusedText(QStringLiteral("李四"));
    const QString notKept = SignOn::notKnownOfflineText();
    const struct {
        const char* number;
        const char* password;
        Outcome outcome;
        QString message;
        const char* name;
    } cases[] = {
        {"1002", "pw", Outcome::Accepted, {}, "李四"},
        {" 1002 ", "  pw\t", Outcome::Accepted, {}, "李四"},
        {"1002", "PW", Outcome::WrongPassword, kWrongPassword, ""},
        {"1002", "", Outcome::WrongPassword, kWrongPassword, ""},
        {"1001", "abc", Outcome::ShiftRefused, shiftRefused, ""},
        {"1001", "abd", Outcome::WrongPassword, kWrongPassword, ""},
        {"1004", "never", Outcome::NotFound, notKept, ""},  // on the server, never signed on here
        {"9999", "", Outcome::NotFound, notKept, ""},
        {"", "pw", Outcome::EmptyNumber, SignOn::emptyNumberText(), ""},
    };
    // Blanks around number and password are ignored and case counts. A wrong password is caught
    // before the shift rule. 1001 with the right password is refused because the shift went to
    // 1002's operator, and 1004, never signed on here, is unknown offline.
    for (const auto& c : cases) {
        expectSignOn(QString::fromUtf8(c.number), QString::fromUtf8(c.password), c.outcome,
                     c.message, QString::fromUtf8(c.name));
    }
    // The offline not-known text must differ from the server's not-exist text.
    EXPECT_NE(notKept, QStringLiteral("对不起，此工号不存在!"));
}

TEST_P(OfflineSignOnTest, TheFormListsAndLooksUpTheKeptOperators) {
    // While offline, the form's number list and look-up come from the cache, which holds the three
    // operators signed on in SetUp.
    QStringList numbers = signOn->operatorNumbers();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"),
                                    QStringLiteral("1003")}));
    EXPECT_EQ(signOn->lookUp(QStringLiteral("1003")).found.name, QStringLiteral("王五"));
    const SignOn::LookUp unknown = signOn->lookUp(QStringLiteral("1004"));
    EXPECT_EQ(unknown.outcome, SignOn::LookUpOutcome::NotFound);
    EXPECT_EQ(unknown.message, SignOn::notKnownOfflineText());
}

TEST_P(OfflineSignOnTest, RightsComeFromTheKeptOperators) {
    const struct {
        const char* number;
        QString right;
        bool held;
    } cases[] = {
        {"1001", rights::kPosSale, true},        {"1001", rights::kSalespersonDetail, true},
        {"1001", rights::kViewCostPrice, false},  // not kept: not held while offline
        {"1002", rights::kPosSale, true},        {"1002", rights::kSalespersonDetail, false},
        {"1003", rights::kPosSale, false},       {"1004", rights::kPosSale, false},
    };
    for (const auto& c : cases) {
        // With the cache passed, rights come only from it: a right not kept, or an operator not
        // kept, is refused.
        EXPECT_EQ(CheckRight(*till, QString::fromUtf8(c.number), c.right, &cache), c.held)
            << c.number << " " << c.right.toStdString();
    }
    // Without the cache the right is asked of the server, and the cut line throws DbError of kind
    // ConnectionLost.
    try {
        CheckRight(*till, QStringLiteral("1001"), rights::kPosSale);
        ADD_FAILURE() << "a right asked without kept operators needs the server";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost);
    }
}

TEST_P(OfflineSignOnTest, WithoutKeptOperatorsTheAttemptEndsAsADatabaseError) {
    // A SignOn without a cache on the cut line reports a database error as its outcome, while
    // operatorNumbers() throws.
    SignOn plain(*till);
    EXPECT_EQ(plain.signOn(QStringLiteral("1002"), QStringLiteral("pw")).outcome,
              Outcome::DatabaseError);
    EXPECT_THROW(plain.operatorNumbers(), DbError);
}

// Back on line, the server decides again and what it says is kept.
TEST_P(OfflineSignOnTest, TheServerDecidesAgainOnceItIsReached) {
    // Changed on the server only; offline the kept password still decides, so the new one is
    // refused.
    fixture->seed(QStringLiteral("UPDATE 权限密码 SET 密码='neu' WHERE 工号='1002';\n"));
    expectSignOn("1002", "neu", Outcome::WrongPassword, kWrongPassword);
    ASSERT_TRUE(line->restore());
    // Back on line the server accepts the new password and the cache takes it over. After the next
    // cut the new password works and the old one is refused.
    const SignOn::Result online = signOn->signOn(QStringLiteral("1002"), QStringLiteral("neu"));
    EXPECT_EQ(online.outcome, Outcome::Accepted);
    EXPECT_FALSE(online.offline);
    line->cut();
    expectSignOn("1002", "neu", Outcome::Accepted, {}, QStringLiteral("李四"));
    expectSignOn("1002", "pw", Outcome::WrongPassword, kWrongPassword);
}

TEST_P(OfflineSignOnTest, TheLogSaysTheServerWasNotReachedAndHoldsNoPassword) {
    RecordingLog log;
    signOn->signOn(QStringLiteral("1002"), QStringLiteral("pw"));
    signOn->signOn(QStringLiteral("1004"), QStringLiteral("never"));
    // One info line for the accepted offline sign-on and one for the refusal of an operator not
    // kept, both saying the server was not reached.
    EXPECT_EQ(log.infos(),
              (QStringList{QStringLiteral("operator: sign-on 1002 李四 (server not reached)"),
                           QStringLiteral("operator: sign-on refused (server not reached, "
                                          "operator not kept): operator 1004")}));
    // "never" is 1004's password, and no log line may contain it.
    EXPECT_FALSE(log.all().contains(QStringLiteral("never")));
}

// The offline tests run on the Postgres engine only.
INSTANTIATE_TEST_SUITE_P(Engines, OfflineSignOnTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
