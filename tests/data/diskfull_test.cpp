#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// A full disk is named as such, in Chinese, with the work undone: whether the statement finds
// no room or the commit does (SQLite writes a transaction's pages at its commit, and ends the
// transaction itself when it cannot), and the operation after it works once there is room.
class DiskFullTest : public ::testing::Test {
protected:
    void expectDiskFull(const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::DiskFull) << e.engineText().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("磁盘已满"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("rollback"))) << e.message().toStdString();
    }
    // Some thousand rows of about 200 bytes each, in one transaction.
    static void writeMuch(Database& db) {
        TransactionGuard guard(db);
        for (int i = 0; i < 2000; ++i) {
            db.write(QStringLiteral("insert into filler values(?, ?)"),
                     {i, QString(200, QLatin1Char('a' + i % 26))});
        }
        guard.commit();
    }
    static void makeTable(Database& db) {
        db.exec(QStringLiteral("CREATE TABLE filler (id integer PRIMARY KEY, text varchar(300))"));
    }
};

TEST_F(DiskFullTest, AStatementThatFindsNoRoomSaysTheDiskIsFull) {
    QTemporaryDir dir;
    QString error;
    auto db = Database::createSqlite(dir.filePath(QStringLiteral("full.db")), &error);
    ASSERT_TRUE(db) << error.toStdString();
    makeTable(*db);
    // As good as a full disk: SQLite refuses to grow the file past this many pages.
    db->exec(QStringLiteral("PRAGMA max_page_count = 20"));
    try {
        writeMuch(*db);
        FAIL() << "the database had no room";
    } catch (const DbError& e) {
        expectDiskFull(e);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from filler"))->toInt(), 0);
}

TEST_F(DiskFullTest, ACommitThatFindsNoRoomSaysTheDiskIsFull) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a small disk of its own is mounted as root only";
    }
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=2m"), QStringLiteral("tmpfs"), disk}) != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{disk};
    QString error;
    {
        auto db = Database::createSqlite(disk + QStringLiteral("/full.db"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        makeTable(*db);
        // All the disk's room but some 60 KiB.
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(2 * 1024 * 1024 - 60 * 1024 - 4096 * 8, 'x'));
        filler.close();
        try {
            writeMuch(*db);
            FAIL() << "the disk had no room";
        } catch (const DbError& e) {
            expectDiskFull(e);
            // The statements fitted the page cache; the commit found no room.
            EXPECT_TRUE(e.engineText().contains(QStringLiteral("COMMIT")))
                << e.engineText().toStdString();
        }
        EXPECT_EQ(db->transactionDepth(), 0);
        ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
        writeMuch(*db);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from filler"))->toInt(), 2000);
    }
}

}  // namespace
