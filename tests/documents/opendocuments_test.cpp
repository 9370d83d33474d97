/*
 * Tests listing, recalling, reopening and deleting unapproved sale documents, once per database
 * engine. The hold helper saves a bread sale through SaleDocumentWriter with a chosen number,
 * operator and time. Tests then read it back through HeldOrders, OpenDocuments and
 * OpenDocumentDeletion and compare against raw rows of 销售主 and 销售子. An approval flag of '1' takes
 * a document out of every open list and blocks deleting or overwriting it.
 */
#include "support/salebench.h"

#include "data/database.h"
#include "documents/heldorders.h"
#include "documents/opendocumentdeletion.h"
#include "documents/opendocuments.h"
#include "salemodel/salelines.h"

#include <memory>

namespace {

const QString kNumber = SaleBench::kNumber;

class OpenDocumentsTest : public SaleBenchTest {
protected:
    // Holds a sale of `count` lines of bread under `number` for `operatorName`, started and
    // saved at hh:mm:ss.
    void hold(const QString& number, const QString& operatorName, const QTime& at, int count = 2) {
        SaleRecord sale = bench->newSale();
        sale.header.number = number;
        sale.header.started = QDateTime(QDate(2024, 1, 5), at);
        sale.header.operatorName = operatorName;
        // With the default count of 2 the total is 11, which HeldOrders later reports as "11".
        sale.total = count * 5.5;
        for (int i = 1; i <= count; ++i) {
            SaleBench::addLine(sale, {"P02", "个", QString::number(i), "1.00", "5.50",
                                      QStringLiteral("%1.50").arg(i * 5), "面包", ""});
        }
        SaleDocumentWriter(bench->db(), bench->station())
            .SaveSaleDocument(sale, QDateTime(QDate(2024, 1, 5), at));
    }

    // The document's header (its approval flag) and its lines (their codes) as stored.
    QList<QStringList> stored(const QString& number) {
        return bench->rows(QStringLiteral("select 审核标志 from 销售主 where 单号=?"), {number}) +
               bench->rows(QStringLiteral("select 编码 from 销售子 where 单号=?"), {number});
    }
};

// The five held documents are each excluded for a different reason. 乙's is the wrong operator, the
// XS number is not a front-desk document, and 060000 gets approved below. That leaves two for 甲.
TEST_P(OpenDocumentsTest, HeldOrdersAreTheOperatorsOpenFrontDeskDocumentsByTime) {
    hold(QStringLiteral("POS20240105090000"), QStringLiteral("甲"), QTime(9, 30, 0));
    hold(QStringLiteral("POS20240105080000"), QStringLiteral("甲"), QTime(10, 0, 0));
    hold(QStringLiteral("POS20240105070000"), QStringLiteral("乙"), QTime(8, 0, 0));
    hold(QStringLiteral("XS20240105070000"), QStringLiteral("甲"), QTime(8, 0, 0));
    hold(QStringLiteral("POS20240105060000"), QStringLiteral("甲"), QTime(7, 0, 0));
    bench->db().exec(
        QStringLiteral("update 销售主 set 审核标志='1' where 单号='POS20240105060000'"));

    const QList<HeldOrder> held = HeldOrders::of(bench->db(), QStringLiteral("甲"));
    ASSERT_EQ(held.size(), 2);
    // Held orders come back by time, so the 09:30 document comes before the 10:00 one even though
    // its number is larger.
    EXPECT_EQ(held[0].number, "POS20240105090000");
    EXPECT_EQ(held[0].total, "11");
    EXPECT_EQ(held[0].time, "2024-01-05 09:30:00");
    EXPECT_EQ(held[0].operatorName, "甲");
    EXPECT_EQ(held[1].number, "POS20240105080000");

    QStringList open;
    for (const StoredDocument& document : OpenDocuments(bench->db()).all()) {
        open << document.number;
    }
    // all() ignores the operator but still drops the XS and approved documents. These three come
    // back in number order, not time order: 080000 was held at 10:00 and 090000 at 09:30.
    EXPECT_EQ(open, (QStringList{"POS20240105070000", "POS20240105080000", "POS20240105090000"}));
    // An approved document cannot be recalled; the empty list is how that shows.
    EXPECT_TRUE(OpenDocuments(bench->db()).recalled(QStringLiteral("POS20240105060000")).isEmpty());
}

TEST_P(OpenDocumentsTest, StoredDocumentComesBackAsTheScreenShowedIt) {
    // Eleven lines are needed so that 序号 reaches two digits.
    hold(kNumber, QStringLiteral("甲"), QTime(14, 31, 0), 11);
    const QList<StoredDocument> recalled = OpenDocuments(bench->db()).recalled(kNumber);
    ASSERT_EQ(recalled.size(), 1);
    const StoredDocument& document = recalled[0];
    EXPECT_EQ(document.number, kNumber);
    EXPECT_EQ(document.operatorName, "甲");
    EXPECT_EQ(document.summary, "销售");
    EXPECT_EQ(document.hiddenAmount, "0");
    EXPECT_EQ(document.date, "2024-01-05");
    EXPECT_EQ(document.time, "14:31:00");
    EXPECT_EQ(document.statusText(), "未审核");

    SaleLines grid;
    grid.setLines(OpenDocuments(bench->db()).lines(kNumber));
    EXPECT_EQ(grid.gridRowCount(), 12) << "eleven lines, no input line";
    // 序号 is text: line 10 and 11 come back right after line 1.
    EXPECT_EQ(grid.cell(1, SaleLines::Quantity), "1");
    EXPECT_EQ(grid.cell(2, SaleLines::Quantity), "10");
    EXPECT_EQ(grid.cell(3, SaleLines::Quantity), "11");
    EXPECT_EQ(grid.cell(4, SaleLines::Quantity), "2");
    EXPECT_EQ((QStringList{grid.cell(2, 1), grid.cell(2, 2), grid.cell(2, 3), grid.cell(2, 4),
                           grid.cell(2, 5), grid.cell(2, 6), grid.cell(2, 7), grid.cell(2, 8)}),
              (QStringList{"P02", "个", "10", "1.00", "5.50", "50.50", "面包", ""}));
}

TEST_P(OpenDocumentsTest, CancelledSettlementIsReopenedAndSettledUnderTheSameNumber) {
    SaleRecord sale = bench->newSale();
    sale.total = 12.5;
    SaleBench::setLines(sale, {{"P01", "瓶", "2", "1.00", "3.50", "7.00", "矿泉水", ""},
                               {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    bench->save(sale);

    // The dialog was cancelled: the screen reopens the stored document for change.
    ASSERT_EQ(OpenDocuments(bench->db()).recalled(sale.header.number).size(), 1);
    sale.lines = OpenDocuments(bench->db()).lines(sale.header.number);
    // An empty line is appended after the recalled lines before the document is resaved as
    // reopened.
    sale.lines.append(SaleLine());
    sale.reopened = true;
    const SaveResult second = bench->save(sale);
    bench->complete(sale, SaleBench::cash(sale));

    // The second save keeps the number, and only one header, two lines and one receivable row
    // remain.
    EXPECT_EQ(second.number, kNumber);
    EXPECT_EQ(bench->rows(QStringLiteral("select 单号,审核标志,金额合计 from 销售主")),
              (QList<QStringList>{{kNumber, "1", "12.5"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 序号,编码,数量 from 销售子")),
              (QList<QStringList>{{"1", "P01", "2"}, {"2", "P02", "1"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 处理单据,应收款 from 销售应收款表")),
              (QList<QStringList>{{kNumber, "12.5"}}));
    // The seeded 100 minus the 2 bottles sold gives 98. Stock was booked once, even though the
    // document was saved twice.
    EXPECT_EQ(bench->stock("P01").value(0).value(0), "98");
}

// Cases: deleting an unapproved document removes it, deleting an approved one reports
// ApprovedElsewhere, and a reopened save over an approved one is refused the same way. In both
// refused cases the stored rows stay untouched.
TEST_P(OpenDocumentsTest, DocumentApprovedElsewhereIsNeitherDeletedNorOverwritten) {
    const struct {
        const char* operation;
        QString approval;
        bool removed;
    } cases[] = {
        {"delete", "0", true},
        {"delete", "1", false},
        {"reopened save", "1", false},
    };
    for (const auto& c : cases) {
        // Each case starts with empty document tables so the cases cannot affect one another.
        bench->fixture.seed(QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\n"));
        hold(kNumber, QStringLiteral("甲"), QTime(14, 31, 0));
        bench->db().exec(QStringLiteral("update 销售主 set 审核标志=?"), {c.approval});
        if (QString::fromLatin1(c.operation) == QStringLiteral("delete")) {
            const DeleteOutcome outcome =
                OpenDocumentDeletion::deleteOpenDocument(bench->db(), kNumber);
            EXPECT_EQ(outcome,
                      c.removed ? DeleteOutcome::Deleted : DeleteOutcome::ApprovedElsewhere)
                << c.operation << c.approval.toStdString();
        } else {
            SaleRecord sale = bench->newSale();
            sale.reopened = true;
            SaleBench::setLines(sale, {{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""}});
            EXPECT_EQ(bench->save(sale).outcome, SaveOutcome::ApprovedElsewhere);
        }
        // The expected kept rows are the header's flag followed by the two P02 lines from hold's
        // default count.
        const QList<QStringList> kept = {{c.approval}, {"P02"}, {"P02"}};
        EXPECT_EQ(stored(kNumber), c.removed ? QList<QStringList>{} : kept) << c.operation;
        // A refused or completed operation must not leave a transaction open on the connection.
        EXPECT_EQ(bench->db().transactionDepth(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OpenDocumentsTest, kAllEngines, engineName);

}  // namespace
