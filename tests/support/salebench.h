#pragma once

#include "documents/documentstation.h"
#include "documents/saledocumentwriter.h"
#include "documents/settlementrequest.h"
#include "salemodel/salerecord.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Database;

// An account set with a small shop in it, for the document tests: products in base and pack
// units, a retired product, stock in the front desk's warehouse table, 库存 and 库存2, a member
// card with its customer order, and a cash account holding 1000.
//
//   P01 矿泉水 瓶, 大包装 箱 of 24, 进价 1.2, 积分 5      P02 面包 个, 进价 3, 积分 0
//   P20 可乐 个, 大包装 件 of 24, 进价 1.5, 柜组 1件24个    P30 啤酒 瓶*12 (a dozen is 打)
//   P40 旧货 retired                                     stock: 100 of P01, P20; 50 of P02
class SaleBench {
public:
    static inline const QString kNumber = QStringLiteral("POS20240105143025");
    static inline const QString kWarehouse = QStringLiteral("门店仓库");
    // The moment of every save and settlement in these tests.
    static QDateTime now() { return QDateTime(QDate(2024, 1, 5), QTime(14, 31, 0)); }

    explicit SaleBench(Engine engine);

    // The shop's rows, for a fixture of one's own.
    static QString shopSql();
    static DocumentStation station(const ProgramFolderFixture& fixture);
    // A fresh document as the screen starts it: number kNumber, started 2024-01-05 14:30:25,
    // operator 收银员甲 (number 7) at the front desk's warehouse, no lines, total 0.
    static SaleRecord newSale();

    Database& db() { return *m_db; }
    DocumentStation station() const { return station(fixture); }
    // Fills the sale's last (empty) line with columns 1 to 8 and opens a new empty line.
    static void addLine(SaleRecord& sale, const QStringList& columns);
    // The sale's lines, each as columns 1 to 8, with the empty input line at the end.
    static void setLines(SaleRecord& sale, const QList<QStringList>& rows);
    // The texts line `row` of the sale shows in columns 1 to 8.
    static QStringList shown(const SaleRecord& sale, int row);

    // Saves the sale; as on the screen, it then carries the number it is stored under and the
    // lines the save left out are marked dropped.
    SaveResult save(SaleRecord& sale);
    SettlementBooked complete(const SaleRecord& sale, const SettlementRequest& request);
    // A cash settlement of the whole total into 现金.
    static SettlementRequest cash(const SaleRecord& sale);

    // Every row of a query, each value as the screen would show it (dates yyyy-MM-dd,
    // numbers in their shortest form, NULL as "").
    QList<QStringList> rows(const QString& sql, const QVariantList& params = {});
    // The stored header (19 columns) and lines (17 columns) of a document, lines by row number.
    QList<QStringList> header(const QString& number);
    QList<QStringList> lines(const QString& number);
    // 数量, 金额, 组合库存 of a product in the warehouse table, 库存 and 库存2, and its 库存3 rows.
    QList<QStringList> stock(const QString& code);
    void writeSetting(const QString& key, const QString& value);

    ProgramFolderFixture fixture;

private:
    Database* m_db = nullptr;
};

// A document test on one engine over the sale bench's shop.
class SaleBenchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        bench = std::make_unique<SaleBench>(engine());
    }

    std::unique_ptr<SaleBench> bench;
};
