/*
 * Tests RotatingFileLog, which appends one formatted line for each LogEntry to frontdesk.log in
 * its folder and makes the folder on the first write. When the file is full it moves the file up
 * to numbered copies and keeps only a set number of them. Entries carry a fixed time and category,
 * so written lines can be compared byte for byte.
 */
#include "platform/rotatingfilelog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixed time includes 250 milliseconds, which the expected line shows as ".250".
LogEntry entry(const QString& text, LogEntry::Level level = LogEntry::Level::Info) {
    return LogEntry{QDateTime(QDate(2024, 5, 1), QTime(12, 0, 1, 250)), level,
                    QStringLiteral("sale"), text};
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RotatingFileLog, OneLineAnEntryEvenForAMultiLineError) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("log"));  // made on the first entry
    RotatingFileLog log(folder);
    log.write(entry(QStringLiteral("completed POS20240501120000 total 25")));
    log.write(entry(QStringLiteral("no such table: 门店仓库\nselect 数量 from 门店仓库"),
                    LogEntry::Level::Error));
    // Level and category are padded so the texts start in one column, and the newline inside the
    // error's text becomes " | ".
    EXPECT_EQ(contents(folder + QStringLiteral("/frontdesk.log")),
              QStringLiteral("2024-05-01 12:00:01.250 INFO  sale      completed POS20240501120000 "
                             "total 25\n"
                             "2024-05-01 12:00:01.250 ERROR sale      no such table: 门店仓库 | "
                             "select 数量 from 门店仓库\n")
                  .toUtf8());
    // Neither group nor others may read the log.
    EXPECT_EQ(
        QFile(log.filePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());
}

// Files move up by one at each turn; the oldest beyond the kept number goes.
TEST(RotatingFileLog, RotatesBySizeAndKeepsTheNewestFiles) {
    QTemporaryDir dir;
    // Line length is taken from format itself, so the two-line size limit follows whatever layout
    // format produces.
    const QByteArray line = RotatingFileLog::format(entry(QStringLiteral("x"))) + '\n';
    // Room for two lines a file, three old files.
    RotatingFileLog log(dir.path(), line.size() * 2, 3);
    // Eleven entries with texts 0 to 9 then 0, two lines a file. Traced through the rotation:
    // "0","1" and "2","3" fall off the end, .3 keeps "45", .2 keeps "67", .1 keeps "89", and the
    // current file holds only the last "0".
    for (int i = 0; i < 11; ++i) {
        log.write(entry(QStringLiteral("%1").arg(i % 10)));
    }
    // Each text is one character, so the last byte of each non-empty line is that entry's text.
    const auto lastTexts = [](const QByteArray& file) {
        QByteArray texts;
        for (const QByteArray& l : file.split('\n')) {
            if (!l.isEmpty()) {
                texts += l.right(1);
            }
        }
        return texts;
    };
    const QString base = log.filePath();
    EXPECT_EQ(lastTexts(contents(base)), "0");
    EXPECT_EQ(lastTexts(contents(base + QStringLiteral(".1"))), "89");
    EXPECT_EQ(lastTexts(contents(base + QStringLiteral(".2"))), "67");
    EXPECT_EQ(lastTexts(contents(base + QStringLiteral(".3"))), "45");
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".4")));
}

// A log that cannot be written never stops the till.
TEST(RotatingFileLog, AFolderThatCannotBeMadeIsPassedOver) {
    QTemporaryDir dir;
    // A plain file named "log" stands where the folder would be made, so the folder cannot be
    // created.
    QFile blocker(dir.filePath(QStringLiteral("log")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RotatingFileLog log(blocker.fileName());
    // write must return normally even though nothing can be written.
    log.write(entry(QStringLiteral("start")));
    EXPECT_FALSE(QFile::exists(log.filePath()));
}

}  // namespace
