#pragma once

#include "stressoptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Database;

// The shop every till of a stress run sells from: a few dozen products in a base unit, a pack
// unit and a unit whose factor is written in 单位, stock in the front desk's warehouse table,
// 库存 and 库存2 (some products also in a back store), a cash account at 0 and member cards
// with a small stored value, so that some card payments are refused.
class StressShop {
public:
    struct Product {
        QString code;
        QString name;
        QString baseUnit;
        QStringList units;      // the units a till may scan it in
        qint64 priceCents = 0;  // per base unit
        qint64 costCents = 0;
        int perUnit(const QString& unit) const;  // base units in one `unit`
    };

    static constexpr double kStock = 1000000;
    static constexpr double kBackStoreStock = 500;
    static constexpr double kCardBalance = 1000;
    static inline const QString kWarehouse = QStringLiteral("门店仓库");
    static inline const QString kBackStore = QStringLiteral("后仓");
    static inline const QString kAccount = QStringLiteral("现金");

    static const QList<Product>& products();
    static QStringList cards();
    static bool inBackStore(int productIndex) { return productIndex % 4 == 0; }

    // Makes the business database the options name (a new SQLite file or PostgreSQL schema)
    // with the schema, the template rows and the shop. Sets options.database.
    static bool create(StressOptions& options, const QString& folder, QString* error);
    // A connection to the run's database, as a till opens it.
    static std::unique_ptr<Database> open(const StressOptions& options, QString* error);
    // Drops a PostgreSQL schema that is not to be kept.
    static void drop(const StressOptions& options);
};
