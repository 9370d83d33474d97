#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <vector>

class Database;

struct DemoOptions {
    // Products in all; the sample products below are always among them.
    int productCount = 300;
    // Approved front-desk sale documents (销售主 and 销售子) for benchmarks.
    int saleDocumentCount = 0;
    // The same options give the same shop, row for row.
    quint32 seed = 20240501;
    // Categories in all. Up to 26, the demo's own two levels; more (benchmarks), and the 20
    // second-level categories get sub-categories, two digits after their code, up to this many
    // categories in all (at most 100 under each), and the products are coded under those: the
    // first sub-category of each takes one product in five, as a shop's widest shelf would.
    int categoryCount = 0;
};

// The demo shop of the demo account set: a small supermarket with a two-level category tree,
// packaged goods with barcodes and pack units, bulk goods sold by the 斤 with scale-label codes,
// stock in the front desk's warehouse, salespeople, members with levels, balances and points,
// and two operators besides 888. It goes into a database that holds the schema and the
// template rows.
class DemoData {
public:
    // Told how far the products, then the sale documents, have come: what, done, in all.
    using Progress = std::function<void(const QString& what, int done, int total)>;

    // Writes the whole shop in one transaction; throws DbError when a statement is refused.
    static void populate(Database& db, const DemoOptions& options = {},
                         const Progress& progress = {});

    // Sample products, present whatever the options.
    // Sold by the 包 only, 售价 6.80.
    static constexpr const char* kBiscuitCode = "01010001";
    static constexpr const char* kBiscuitBarcode = "6923450000014";
    // 单位 瓶/12, 换算数 件箱, 柜组 箱4件12瓶, 大包装 箱, 小包装 48, 售价 3.50: a 件 is 12 瓶 by
    // the number in 单位, a 箱 is 48 瓶 by 小包装.
    static constexpr const char* kSodaCode = "02010001";
    static constexpr const char* kSodaBarcode = "6923450000021";
    // 单位 支/10, 换算数 盒, 柜组 盒10支, 大包装 empty, 售价 2.00: the 盒 converts by 单位 alone.
    static constexpr const char* kPenCode = "06020001";
    static constexpr const char* kPenBarcode = "6923450000038";
    // Discontinued: 淘汰否 是.
    static constexpr const char* kRetiredCode = "01030001";
    static constexpr const char* kRetiredBarcode = "6923450000045";
    // Sold by the 斤 from the scale, 售价 6.98; 备注 holds the label's five-digit product code.
    static constexpr const char* kAppleCode = "04020001";
    static constexpr const char* kAppleLabelCode = "10001";

    // Operators besides 888: a cashier with the front-desk right, and one without it.
    static constexpr const char* kCashierNo = "001";
    static constexpr const char* kCashierName = "张敏";
    static constexpr const char* kCashierPassword = "123";
    static constexpr const char* kNoRightNo = "002";
    static constexpr const char* kNoRightPassword = "456";

    // Members: gold card (discount 0.95, balance 500.00, 120 points), silver card (0.98,
    // balance 20.00), and an ordinary card whose level has no discount row.
    static constexpr const char* kGoldCard = "80000001";
    static constexpr const char* kSilverCard = "80000002";
    static constexpr const char* kPlainCard = "80000003";

private:
    // What a generated sale line needs of a product.
    struct SaleProduct {
        QString code;
        QString name;
        QString unit;
        qint64 priceCents = 0;
        qint64 costCents = 0;
    };

    DemoData(Database& db, const DemoOptions& options, Progress progress);

    void report(const QString& what, int done, int total) const;
    void writeCategories();
    void writeProducts();
    // Sub-categories under second-level category `leaf` (none in the demo's own tree).
    int subcategories(int leaf) const;
    QString productCode(int leaf, int number, bool sample);
    void writeProduct(const QString& code, int itemIndex, int brandIndex, int round,
                      int sampleIndex);
    qint64 brandPrice(qint64 usualCents);
    void writeStock(const QString& code, qint64 quantityTenths, qint64 costCents);
    QString nextBarcode();
    void writeOperators();
    void writeSalespeople();
    void writeMembers();
    void writeSaleDocuments();
    void writeSaleDocument(const QDateTime& moment, QRandomGenerator& random);

    Database& m_db;
    DemoOptions m_options;
    Progress m_progress;
    QRandomGenerator m_random;
    QSet<QString> m_barcodes;
    std::vector<std::vector<int>> m_subSequence;
    int m_nextLabelCode = 10002;
    std::vector<SaleProduct> m_saleProducts;
    QSqlQuery m_productInsert;
    QSqlQuery m_stockInsert;
    QSqlQuery m_stock2Insert;
    QSqlQuery m_warehouseInsert;
    QSqlQuery m_saleInsert;
    QSqlQuery m_lineInsert;
};
