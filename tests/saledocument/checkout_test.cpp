#include "saledocument/saledocumentrig.h"

#include <algorithm>
#include <functional>

namespace {

const QString kNotAboveZero = QStringLiteral("本单合计金额不大于零，不能收银!");
const QString kDropped = QStringLiteral("以下商品已停售或已删除，未能保存，也不收款：\n");
const QString kBusy = QStringLiteral("数据库正忙，请稍后再试。");
const QString kNoMember = QStringLiteral("请输入会员姓名!");

// Where the sale stands once the checkout has returned.
enum class After {
    NewDocument,   // settled or nothing to sell: an empty new document
    Reopened,      // stored and open, back in entry mode under its number
    KeptForEntry,  // nothing stored; the lines stay on the screen as they were entered
};

using CheckoutTest = SaleDocumentTest;

// Every way a checkout can end, from the cashier's F8 to the screen it leaves behind.
TEST_P(CheckoutTest, EachCheckoutEndsWithTheSaleStoredSettledOrStillOnTheScreen) {
    const struct {
        const char* what;
        QStringList scans;
        std::function<void(CheckoutTest&)> before;
        std::optional<QString> paid;  // the settlement dialog's answer; nothing: cancelled
        QString refuse;               // a statement the database refuses during the checkout
        QStringList said;             // messages, errors and refusals, in that order
        QStringList dueAsked;         // what the settlement dialog was asked to take
        QStringList flags;            // 审核标志 of every stored header
        After after;
        QStringList codesAfter;  // the code column on the screen afterwards
    } cases[] = {
        {"settled",
         {"6900001", "6900002"},
         {},
         QStringLiteral("10"),
         {},
         {},
         {"9"},
         {"1"},
         After::NewDocument,
         {""}},
        {"cancelled",
         {"6900001", "6900002"},
         {},
         std::nullopt,
         {},
         {},
         {"9"},
         {"0"},
         After::Reopened,
         {"P01", "P02", ""}},
        {"a return alone: a refund",
         {"/-", "6900001"},
         {},
         QStringLiteral("0"),
         {},
         {},
         {"-3.5"},
         {"1"},
         After::NewDocument,
         {""}},
        {"a refund cancelled",
         {"/-", "6900001"},
         {},
         std::nullopt,
         {},
         {},
         {"-3.5"},
         {"0"},
         After::Reopened,
         {"P01", ""}},
        {"worth exactly nothing",
         {"6900001", "/-", "6900001"},
         {},
         QStringLiteral("0"),
         {},
         {kNotAboveZero},
         {},
         {},
         After::KeptForEntry,
         {"P01", "P01", ""}},
        {"nothing scanned", {}, {}, QStringLiteral("0"), {}, {}, {}, {}, After::NewDocument, {""}},
        {"member discount without a member",
         {"6900001"},
         [](CheckoutTest& t) { t.document->header().member.on = true; },
         QStringLiteral("5"),
         {},
         {kNoMember},
         {},
         {},
         After::KeptForEntry,
         {"P01", ""}},
        {"a line retired since it was scanned",
         {"6900001", "6900002"},
         [](CheckoutTest& t) {
             t.folder->seed(QStringLiteral("UPDATE 商品 SET 淘汰否='是' WHERE 编码='P02';\n"));
         },
         QStringLiteral("3.5"),
         {},
         {kDropped + QStringLiteral("第2行 P02 面包")},
         {"3.5"},
         {"1"},
         After::NewDocument,
         {""}},
        {"every line retired",
         {"6900002"},
         [](CheckoutTest& t) {
             t.folder->seed(QStringLiteral("UPDATE 商品 SET 淘汰否='是' WHERE 编码='P02';\n"));
         },
         QStringLiteral("5.5"),
         {},
         {kDropped + QStringLiteral("第1行 P02 面包\n本单没有可保存的商品。")},
         {},
         {},
         After::NewDocument,
         {""}},
        {"a database busy at every save",
         {"6900001"},
         {},
         QStringLiteral("5"),
         QStringLiteral("insert into 销售主"),
         {kBusy, kBusy},
         {"3.5"},
         {},
         After::KeptForEntry,
         {"P01", ""}},
        {"a database busy at the booking",
         {"6900001"},
         {},
         QStringLiteral("5"),
         QStringLiteral("现金明细表"),
         {kBusy},
         {"3.5"},
         {"0"},
         After::Reopened,
         {"P01", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearDocuments();
        folder->seed(QStringLiteral("UPDATE 商品 SET 淘汰否='否';\n"));
        document->header().member.on = false;
        document->grid().setReturnMode(false);
        document->newDocument();
        scanAll(c.scans);
        if (c.before) {
            c.before(*this);
        }
        messages().clear();
        view.dueAsked.clear();
        view.refusals.clear();
        view.payment.clear();
        view.paid = c.paid;
        const QString started = number();
        {
            std::unique_ptr<RefusingDatabase> refusing;
            if (!c.refuse.isEmpty()) {
                refusing = std::make_unique<RefusingDatabase>(c.refuse, kBusy);
            }
            document->checkout();
        }

        EXPECT_EQ(messages().shown + messages().errors + view.refusals, c.said);
        EXPECT_EQ(view.dueAsked, c.dueAsked);
        EXPECT_EQ(flags(), c.flags);
        EXPECT_TRUE(entering());
        EXPECT_EQ(reopened(), c.after == After::Reopened);
        EXPECT_EQ(codes(), c.codesAfter);
        if (c.after != After::NewDocument) {
            EXPECT_EQ(number(), started);
        }
        if (c.after == After::KeptForEntry) {
            EXPECT_EQ(documents(), Rows{});
        }
    }
}

// Lines dropped at the save are charged nowhere: the amount due, the journal, the receivable
// and the receipt all hold the total of the lines that were stored.
TEST_P(CheckoutTest, ARetiredLineIsNeitherChargedNorBooked) {
    scanAll({QStringLiteral("6900001"), QStringLiteral("6900002")});
    folder->seed(QStringLiteral("UPDATE 商品 SET 淘汰否='是' WHERE 编码='P02';\n"));
    view.paid = QStringLiteral("5");
    document->checkout();

    EXPECT_EQ(view.dueAsked, QStringList{"3.5"});
    EXPECT_EQ(view.payment, (QStringList{"5", "1.5"}));
    EXPECT_EQ(rows(QStringLiteral("select 编码 from 销售子")), Rows{{"P01"}});
    EXPECT_EQ(rows(QStringLiteral("select 借方发生 from 现金明细表")), Rows{{"3.5"}});
    EXPECT_EQ(rows(QStringLiteral("select 应收款,已收款 from 销售应收款表")),
              (Rows{{"3.5", "3.5"}}));
    EXPECT_EQ(rows(QStringLiteral("select 收款金额 from 销售收款表")), Rows{{"3.5"}});
}

// A settled sale leaves what the customer paid and the change for the screen to show.
TEST_P(CheckoutTest, ASettledSaleHandsOverThePaymentAndStartsTheNextDocument) {
    scanAll({QStringLiteral("6900001"), QStringLiteral("6900001"), QStringLiteral("6900002")});
    const QString saved = number();
    view.paid = QStringLiteral("20");
    document->checkout();

    EXPECT_EQ(view.dueAsked, QStringList{"12.5"});
    EXPECT_EQ(view.payment, (QStringList{"20", "7.5"}));
    EXPECT_EQ(documents(), (Rows{{saved, "1"}, {saved, "P01"}, {saved, "P02"}}));
    EXPECT_EQ(document->docEditMode(), DocEditMode::New);
    EXPECT_EQ(view.total, QStringLiteral("0"));
}

TEST_P(CheckoutTest, ANumberAnotherTillTookMeanwhileIsReplacedOnTheDocument) {
    scan(QStringLiteral("6900002"));
    const QString taken = number();
    stored->exec(
        QStringLiteral("insert into 销售主 (单号, 审核标志, 操作员) values (?, '1', '李四')"),
        {taken});
    document->checkout();

    const QString renumbered = number();
    EXPECT_NE(renumbered, taken);
    EXPECT_TRUE(renumbered.startsWith(QStringLiteral("POS"))) << renumbered.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select 单号,操作员 from 销售主 order by 单号")),
              (Rows{{taken, "李四"}, {renumbered, "系统管理员"}}));
    EXPECT_EQ(rows(QStringLiteral("select 单号,编码 from 销售子")), (Rows{{renumbered, "P02"}}));
    EXPECT_TRUE(entering());
    EXPECT_TRUE(reopened());
}

// The list's last open document may be another one: a later number from another till, or
// the document of an earlier recall (the list then holds that one alone).
TEST_P(CheckoutTest, ACancelledSettlementBringsBackTheSaleJustSavedWhateverTheListHolds) {
    const struct {
        const char* what;
        const char* other;
        bool recallFirst;
    } cases[] = {
        {"later number from another till", "POS20991231235959", false},
        {"earlier recall", "POS20240105080000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString other = QString::fromLatin1(c.other);
        clearDocuments();
        seedOpenDocument(other, QStringLiteral("08:00:00"), 1);
        document->newDocument();
        if (c.recallFirst) {
            view.heldChoice = other;
            document->recall();
            ASSERT_EQ(number(), other);
            document->newDocument();
        }
        scan(QStringLiteral("6900001"));
        const QString saved = number();
        view.paid.reset();
        document->checkout();

        EXPECT_EQ(number(), saved);
        EXPECT_EQ(codes(), (QStringList{"P01", ""}));
        EXPECT_TRUE(reopened());
        EXPECT_TRUE(entering());
        Rows headers{{other, "0"}, {saved, "0"}};
        Rows lineCodes{{other, "P02"}, {saved, "P01"}};
        std::sort(headers.begin(), headers.end());
        std::sort(lineCodes.begin(), lineCodes.end());
        EXPECT_EQ(documents(), headers + lineCodes);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CheckoutTest, kAllEngines, engineName);

// Another till holding SQLite's write lock past the busy timeout: the settlement's booking is
// refused and so is the open document the cancelled settlement would leave; nothing is stored
// and the sale stays as it was; once the lock is gone, F8 again settles it.
using BusyDatabaseTest = SaleDocumentTest;

TEST_P(BusyDatabaseTest, AWriteLockHeldElsewhereLeavesTheSaleForAnotherTry) {
    scanAll({QStringLiteral("6900001"), QStringLiteral("6900002")});
    const QString started = number();
    stored->exec(QStringLiteral("BEGIN IMMEDIATE"));
    view.paid = QStringLiteral("10");
    document->checkout();
    stored->exec(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(view.refusals.size(), 1);
    EXPECT_EQ(messages().errors.size(), 1);
    EXPECT_EQ(view.dueAsked, QStringList{"9"});
    EXPECT_EQ(documents(), Rows{});
    EXPECT_EQ(number(), started);
    EXPECT_TRUE(entering());
    EXPECT_EQ(codes(), (QStringList{"P01", "P02", ""}));

    document->checkout();
    EXPECT_EQ(view.dueAsked, (QStringList{"9", "9"}));
    EXPECT_EQ(flags(), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BusyDatabaseTest, ::testing::Values(Engine::Sqlite), engineName);

}  // namespace
