#pragma once

#include "data/tablerow.h"
#include "documents/productstock.h"
#include "documents/salestock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>

class Database;
struct SaleRecord;

// The booking of a settled sale: the document approved and dated, the customer order of the
// card number completed, every line booked out of the front desk's warehouse table, 库存,
// 库存2 and 库存3, then a paid receivable and a cash receipt.
//
// The three routines run inside the caller's transaction (CompletedSale), so that a completed
// sale is whole or absent. The bookings the back office lets fail on their own (the warehouse
// table, which may be missing, and the stock totals) behave as if each ran under a savepoint:
// their failure leaves the rest of the sale to commit, on PostgreSQL as well. Every other
// failure throws (DbError, SaleDocumentError) and the caller rolls back.
class SaleApproval {
public:
    // `now` gives today's short-date text for the dates and the "YS" code.
    SaleApproval(Database& db, QString shortDateFormat, QDateTime now);

    // Throws SaleDocumentError when the document is not stored, or no longer open (approved or
    // deleted at another till meanwhile). Books the stock totals in the 库存 row of the front
    // desk's warehouse when a product has several.
    // `stock`, when given, is what readStock() read of the sale in the same transaction.
    void ApproveSaleDocument(const SaleRecord& sale, const SaleStock* stock = nullptr);
    // The sale's products and the stock its lines book, read in a few statements before
    // anything of the sale is written: the document's writer stores the lines from the same
    // products.
    SaleStock readStock(const SaleRecord& sale);
    // The "YS" code is claimed under the caller's claim lock (StampedCodeClaim).
    void CreateReceivable(const SaleRecord& sale);
    void CreateCashReceipt(const SaleRecord& sale, const QString& receiptCode,
                           const QString& payDestination);

private:
    QString today() const;
    void approveHeader(const QString& number);
    void completeCustomerOrder(const QString& cardNo);
    void bookLines(const SaleRecord& sale, const SaleStock* stock);
    bool bookLinesTogether(const SaleRecord& sale, const SaleStock* stock);
    // The grid rows that book stock: each product's first row, and the rows of a product
    // already met, in grid order.
    struct RowsToBook {
        QStringList codes;
        QVector<int> first;
        QVector<int> later;
    };
    static RowsToBook rowsToBook(const SaleRecord& sale);
    void bookInBatches(const SaleRecord& sale, const SaleStock* stock);
    QString warehouseTable(const QString& warehouse) const;
    void bookEveryLine(const SaleRecord& sale);
    static double baseQuantity(const SaleRecord& sale, int row, const ProductRecord& product);
    bool readable(const QString& table);
    void bookLine(const SaleRecord& sale, int row);
    std::optional<TableRow> bookLineStock(const SaleRecord& sale, int row);
    void bookWarehouse(const QString& table, const QString& code, const ProductRecord& product,
                       double quantity, double value);
    void bookStockTotals(const QString& code, const QString& warehouse,
                         const ProductRecord& product, double quantity, double value);
    std::optional<ProductStock::StockRow> stockRow(const QString& code, const QString& warehouse);
    TableRow movementRow(const QString& warehouse, const QString& code, double quantity,
                         double value, const QString& date) const;
    TableRow receivableRow(const SaleRecord& sale);
    TableRow receiptRow(const SaleRecord& sale, const QString& receiptCode,
                        const QString& payDestination) const;
    // Runs `step` under a savepoint once the steps are isolated; a refusal there gives
    // nullopt and leaves the sale's transaction going. Any other failure throws: busy, a clash
    // or a lost line, and the whole sale is to be tried again.
    template <typename Step>
    auto isolated(Step step) -> std::optional<decltype(step())>;
    std::optional<double> readQuantity(const QString& sql, const QString& code);
    bool silently(const QString& sql, const QVariantList& params);
    static double receivedAmount(const SaleRecord& sale);

    Database& m_db;
    QString m_shortDateFormat;
    QDateTime m_now;
    // Whether the steps that may fail run under a savepoint each (after a failed try without).
    bool m_isolateSteps = false;
    bool m_warehouseReadable = false;
};
