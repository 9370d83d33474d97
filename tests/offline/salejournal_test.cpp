/*
 * Checks the offline sale journal kept in a file inside a temporary folder. Sales recorded with a
 * till stamp wait in recording order until they are booked or set aside. The stamp and the entries
 * outlive the journal object, and a receipt code is accepted only once. A file that is not a
 * database is refused and left unchanged. Each test opens a fresh journal at the path built from
 * SaleJournal::kFileName.
 */
#include "offline/salejournal.h"

#include "support/salelinecells.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a waiting sale with one line. The header number takes the receipt's text after its first
// two characters, so "SK1" gives "POS1", and due and paid both equal the total.
JournalEntry sold(const QString& receipt, double total) {
    JournalEntry entry;
    entry.sale.header.number = QStringLiteral("POS") + receipt.mid(2);
    entry.sale.header.started = QDateTime(QDate(2024, 1, 5), QTime(14, 30));
    entry.sale.lines = {lineFromCells({"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""})};
    entry.sale.total = total;
    entry.sale.codes.receipt = receipt;
    entry.request.due = total;
    entry.request.paid = total;
    entry.soldAt = QDateTime(QDate(2024, 1, 5), QTime(14, 31));
    return entry;
}

QStringList receipts(const QList<JournalEntry>& entries) {
    QStringList codes;
    for (const JournalEntry& entry : entries) {
        codes << entry.sale.codes.receipt;
    }
    return codes;
}

class SaleJournalTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(SaleJournal::kFileName); }
    // On failure the error text is printed with the non-fatal expectation and the null pointer is
    // returned as is.
    std::unique_ptr<SaleJournal> open() {
        QString error;
        auto journal = SaleJournal::open(file(), &error);
        EXPECT_TRUE(journal) << error.toStdString();
        return journal;
    }
    QTemporaryDir dir;
};

TEST_F(SaleJournalTest, SalesWaitInTheOrderTheyWereSoldUntilBookedOrSetAside) {
    auto journal = open();
    const TillClock::Stamp stamp{QDateTime(QDate(2024, 1, 5), QTime(14, 31)), 2};
    for (const char* receipt : {"SK1", "SK2", "SK3"}) {
        journal->record(sold(QString::fromLatin1(receipt), 5.5), stamp);
    }
    EXPECT_EQ(journal->nextWaiting()->sale.codes.receipt, "SK1");
    // The first waiting entry is SK1, so this books it; the next two calls then act on SK2.
    journal->markBooked(journal->nextWaiting()->seq);
    journal->noteFailedTry(journal->nextWaiting()->seq, QStringLiteral("lost"));
    EXPECT_EQ(journal->nextWaiting()->sale.codes.receipt, "SK2") << "a failed try keeps its turn";
    EXPECT_EQ(journal->nextWaiting()->attempts, 1);
    journal->setAside(journal->nextWaiting()->seq, QStringLiteral("商品已被删除"));

    EXPECT_EQ(receipts(journal->entries(JournalEntry::State::Waiting)), QStringList{"SK3"});
    EXPECT_EQ(receipts(journal->entries(JournalEntry::State::Booked)), QStringList{"SK1"});
    const QList<JournalEntry> aside = journal->entries(JournalEntry::State::SetAside);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].reason, "商品已被删除");
    EXPECT_EQ(journal->count(JournalEntry::State::Waiting), 1);

    // Retry returns true only for a set-aside entry; once that entry is waiting again, a second
    // retry returns false.
    EXPECT_TRUE(journal->retry(aside[0].seq));
    EXPECT_FALSE(journal->retry(aside[0].seq)) << "only a set-aside sale is retried";
    // The retried SK2 comes before SK3 again, so waiting order follows the entry's sequence, not
    // the time of the retry.
    EXPECT_EQ(journal->nextWaiting()->sale.codes.receipt, "SK2");
}

TEST_F(SaleJournalTest, WhatWasRecordedSurvivesTheTillAndTheClockGoesOn) {
    const TillClock::Stamp stamp{QDateTime(QDate(2024, 1, 5), QTime(14, 31)), 5};
    {
        auto journal = open();
        // A journal file just created holds no stamp yet.
        EXPECT_FALSE(journal->lastStamp());
        journal->record(sold(QStringLiteral("SK1"), 12.5), stamp);
    }
    // The same file is opened after the first journal went out of scope; the last stamp and the
    // waiting sale must come back.
    auto reopened = open();
    ASSERT_TRUE(reopened->lastStamp());
    EXPECT_EQ(reopened->lastStamp()->second, stamp.second);
    EXPECT_EQ(reopened->lastStamp()->sequence, 5);
    EXPECT_EQ(reopened->nextWaiting()->sale.total, 12.5);
}

TEST_F(SaleJournalTest, AReceiptCodeIsRecordedOnce) {
    auto journal = open();
    const TillClock::Stamp stamp{QDateTime(QDate(2024, 1, 5), QTime(14, 31)), 0};
    journal->record(sold(QStringLiteral("SK1"), 5.5), stamp);
    // The second record with the same receipt code throws and adds nothing.
    EXPECT_ANY_THROW(journal->record(sold(QStringLiteral("SK1"), 7), stamp));
    EXPECT_EQ(journal->count(JournalEntry::State::Waiting), 1);
}

TEST_F(SaleJournalTest, AFileThatIsNoDatabaseIsRefusedWithoutHarm) {
    QFile garbage(file());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', which no database header matches.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QString error;
    EXPECT_FALSE(SaleJournal::open(file(), &error));
    EXPECT_FALSE(error.isEmpty());
    QFile kept(file());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The refused file is left byte for byte as written.
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'x'));
}

}  // namespace
