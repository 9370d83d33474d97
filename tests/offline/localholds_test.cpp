/*
 * Tests that LocalHolds, opened on the same file as the SaleJournal, keeps held sales under their
 * number and operator, lists and restores them, replaces a sale held again and forgets a removed
 * one. It also reports a hold as sold once the journal has recorded a sale with that number. Each
 * test gets a fresh temporary folder, so no hold or journal entry carries over between tests.
 */
#include "offline/localholds.h"

#include "offline/salejournal.h"
#include "support/salelinecells.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a sale to hold with one priced line and one all-empty line, so the round trip shows the
// empty line comes back too. Only the number, operator and total vary between calls.
SaleRecord heldSale(const QString& number, const QString& operatorName, double total) {
    SaleRecord sale;
    sale.header.number = number;
    sale.header.salesperson = QStringLiteral("张三");
    sale.header.member.cardNo = QStringLiteral("V001");
    sale.lines = {lineFromCells({"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}),
                  lineFromCells({"", "", "", "", "", "", "", ""})};
    sale.total = total;
    sale.till.operatorName = operatorName;
    return sale;
}

class LocalHoldsTest : public ::testing::Test {
protected:
    // Both stores open the same file, which is how the sold test sees a journal record through the
    // holds. ASSERT_TRUE ends the test here rather than let it use a null pointer.
    void SetUp() override {
        QString error;
        journal = SaleJournal::open(file(), &error);
        ASSERT_TRUE(journal) << error.toStdString();
        holds = LocalHolds::open(file(), &error);
        ASSERT_TRUE(holds) << error.toStdString();
    }
    QString file() const { return dir.filePath(SaleJournal::kFileName); }

    // Declared before the two stores, so it is destroyed after them and the folder outlives the
    // open files.
    QTemporaryDir dir;
    std::unique_ptr<SaleJournal> journal;
    std::unique_ptr<LocalHolds> holds;
};

// A held sale comes back whole under its number, for its operator only; held again it replaces
// what was held, and removed it is gone.
TEST_F(LocalHoldsTest, AHeldSaleComesBackWholeAndIsHeldOnceUnderItsNumber) {
    const QDateTime at(QDate(2024, 1, 5), QTime(14, 30));
    holds->hold(heldSale(QStringLiteral("POS0120240105143000001"), QStringLiteral("李四"), 5.5),
                at);
    holds->hold(heldSale(QStringLiteral("POS0120240105143100001"), QStringLiteral("王五"), 7), at);

    const QList<HeldOrder> listed = holds->of(QStringLiteral("李四"));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().number, QStringLiteral("POS0120240105143000001"));
    // The total is listed as text without trailing zeros: 5.5 reads "5.5" and, after the hold is
    // replaced, 11 reads "11".
    EXPECT_EQ(listed.first().total, QStringLiteral("5.5"));
    EXPECT_EQ(listed.first().time, QStringLiteral("2024-01-05 14:30:00"));

    // The number carries a trailing space and is still found, so find ignores it.
    const std::optional<SaleRecord> back = holds->find(QStringLiteral("POS0120240105143000001 "));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header.salesperson, QStringLiteral("张三"));
    EXPECT_EQ(back->header.member.cardNo, QStringLiteral("V001"));
    ASSERT_EQ(back->lines.size(), 2);
    EXPECT_EQ(back->lines.first().code, QStringLiteral("P02"));
    EXPECT_EQ(back->lines.first().price, std::optional<double>(5.5));

    // Holding the same number again, a minute later with total 11, must replace the earlier hold
    // rather than add a second one.
    holds->hold(heldSale(QStringLiteral("POS0120240105143000001"), QStringLiteral("李四"), 11),
                at.addSecs(60));
    ASSERT_EQ(holds->of(QStringLiteral("李四")).size(), 1);
    EXPECT_EQ(holds->of(QStringLiteral("李四")).first().total, QStringLiteral("11"));

    holds->remove(QStringLiteral("POS0120240105143000001"));
    EXPECT_FALSE(holds->holds(QStringLiteral("POS0120240105143000001")));
    EXPECT_FALSE(holds->find(QStringLiteral("POS0120240105143000001")));
    // The other operator's hold is untouched by the removal.
    EXPECT_TRUE(holds->holds(QStringLiteral("POS0120240105143100001")));
}

// A hold whose sale is in the journal was sold: the recall drops it rather than sell it twice.
TEST_F(LocalHoldsTest, AHoldWhoseSaleIsInTheJournalCountsAsSold) {
    const QString number = QStringLiteral("POS0120240105143000001");
    holds->hold(heldSale(number, QStringLiteral("李四"), 5.5), QDateTime::currentDateTime());
    EXPECT_FALSE(holds->sold(number));
    JournalEntry entry;
    entry.sale = heldSale(number, QStringLiteral("李四"), 5.5);
    // Only the journal changes here; sold turns true without any call on the holds themselves.
    entry.sale.codes.receipt = QStringLiteral("SK0120240105143000001");
    entry.soldAt = QDateTime::currentDateTime();
    journal->record(entry, {entry.soldAt, 1});
    EXPECT_TRUE(holds->sold(number));
}

}  // namespace
