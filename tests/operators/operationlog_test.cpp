/*
 * Checks WriteOperationLog and computerName(). WriteOperationLog adds one row to 日志 per call,
 * holding the date, time, computer name, operator name, content, kind and operator number.
 * computerName() is the trimmed host name. Rows are read back through a second connection, and a
 * statement the database refuses must leave the call as DbError.
 */
#include "operators/operationlog.h"

#include "data/dberror.h"
#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/shoptest.h"

#include <QSqlQuery>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

class WriteOperationLogTest : public ShopTest {
protected:
    // Every row of 日志, its seven columns joined by "|" (a date column reads back as a date,
    // whose text is yyyy-MM-dd).
    QStringList rows() {
        // A second connection reads what the first one wrote; if it cannot be opened the list is
        // empty, and the size checks then fail.
        auto check = fixture->openBusinessDatabase();
        QStringList result;
        if (!check) {
            return result;
        }
        QSqlQuery query = check->exec(QStringLiteral(
            "select 日期,时间,操作电脑名,操作员,操作内容,性质,工号 from 日志 order by 时间"));
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < 7; ++i) {
                fields << query.value(i).toString();
            }
            result << fields.join(QLatin1Char('|'));
        }
        return result;
    }
};

TEST_P(WriteOperationLogTest, WritesTheSevenColumns) {
    // Arguments go computer name, operator name, operator number, content, kind, then the moment;
    // the row puts the name before the content and the number last.
    WriteOperationLog(*db, QStringLiteral("  till-01 "), QStringLiteral("张三"),
                      QStringLiteral("001"),
                      QStringLiteral("新增销售单据,单据号为:POS20140806090507"),
                      QStringLiteral("重要"), QDateTime(QDate(2014, 8, 6), QTime(9, 5, 7)));
    const QStringList written = rows();
    ASSERT_EQ(written.size(), 1);
    // The computer name is stored trimmed: "  till-01 " becomes "till-01".
    EXPECT_EQ(written.first().toStdString(),
              "2014-08-06|09:05:07|till-01|张三|新增销售单据,单据号为:POS20140806090507|重要|001");
}

TEST_P(WriteOperationLogTest, OtherValuesAreStoredAsGiven) {
    WriteOperationLog(*db, QStringLiteral("pc"), QStringLiteral(" O'Brien "),
                      QStringLiteral(" 002 "), QStringLiteral("修改销售单据,单据号为:POS1"),
                      QStringLiteral("一般"), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    const QStringList written = rows();
    ASSERT_EQ(written.size(), 1);
    // Only the computer name is trimmed. The operator name and number keep their blanks, and the
    // quote in the name is stored as is.
    EXPECT_EQ(written.first().toStdString(),
              "2024-12-31|23:59:59|pc| O'Brien |修改销售单据,单据号为:POS1|一般| 002 ");
}

TEST_P(WriteOperationLogTest, EachCallAddsARow) {
    const QDate day(2014, 8, 6);
    WriteOperationLog(*db, QStringLiteral("pc"), QStringLiteral("a"), QStringLiteral("1"),
                      QStringLiteral("x"), QStringLiteral("重要"), QDateTime(day, QTime(8, 0, 0)));
    WriteOperationLog(*db, QStringLiteral("pc"), QStringLiteral("a"), QStringLiteral("1"),
                      QStringLiteral("x"), QStringLiteral("重要"), QDateTime(day, QTime(8, 0, 1)));
    // Two calls with the same values one second apart give two rows; nothing is merged.
    EXPECT_EQ(rows().size(), 2);
}

TEST_P(WriteOperationLogTest, RefusedStatementPropagates) {
    // With 日志 dropped, the insert through a fresh connection fails and the DbError reaches the
    // caller.
    fixture->seed(QStringLiteral("DROP TABLE 日志;\n"));
    auto other = fixture->openBusinessDatabase();
    ASSERT_TRUE(other);
    EXPECT_THROW(WriteOperationLog(*other, QStringLiteral("pc"), QStringLiteral("a"),
                                   QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("重要"),
                                   QDateTime::currentDateTime()),
                 DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteOperationLogTest, kAllEngines, engineName);

TEST(ComputerName, IsTheSystemsHostNameTrimmed) {
    // Compared against the host name the system reports, with surrounding blanks removed.
    EXPECT_EQ(computerName(), QSysInfo::machineHostName().trimmed());
}

}  // namespace
