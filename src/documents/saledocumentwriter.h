#pragma once

#include "data/tablerow.h"
#include "documents/documentstation.h"
#include "documents/productrecord.h"
#include "documents/saledocumenterror.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class Database;
struct SaleLine;
struct SaleRecord;

// How a save ended. Saved and Emptied have committed; ApprovedElsewhere has written nothing.
enum class SaveOutcome {
    Saved,              // header and lines stored
    Emptied,            // no line could be stored: no header is left under the number
    ApprovedElsewhere,  // the reopened document was approved by another till meanwhile
};

// Which lines a save stores. A held sale drops the lines whose product is gone or retired; a
// sale the customer has paid for stores every line as it was sold, and a line whose product is
// gone refuses the save (there is no product to book it against).
enum class LinePolicy {
    DropOffSale,
    AsSold,
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString number;           // the number the document is stored under
    bool renumbered = false;  // a new document's number was taken and was replaced
    // Grid rows with a product code that were not stored (the product is gone or retired),
    // in grid order; the empty input line is not among them.
    QVector<int> droppedRows;
    // Grid rows that hold no stored product afterwards: the dropped ones and those without a
    // code (the empty input line). The screen marks them dropped.
    QVector<int> leftOutRows;
    // The total of the lines stored (销售主.金额合计): what the settlement is to charge.
    // Equals the screen's total when no line was dropped.
    double storedTotal = 0;
};

// SaveSaleDocument: writes the sale on the screen as one 销售主 row and its 销售子 rows, with
// the operation-log row, and writes the receipt body output.txt beside it. All the rows are one
// transaction: a failure or a crash leaves the database as it was before the save.
//
// Lines whose product is gone or retired are dropped (the screen marks them dropped once the
// save has committed: SaveResult::leftOutRows); the empty input line at the end is left out
// the same way. When lines are dropped, 金额合计 is the total of the lines stored. A reopened
// document replaces its stored rows under the same number, unless another till has approved
// it meanwhile.
//
// A new document claims its number by inserting its header under it: the number the screen
// made at the document's start, or, when another till holds that one, the same stamp followed
// by three digits, the next after the highest such number stored (POS20240105143025 is
// followed by POS20240105143025001, 002, ...; StampedCodeClaim). The key of 销售主 decides
// between tills claiming at once; the loser of such a race takes the next one. The header then
// carries the number the document was stored under.
//
// Throws DbError when a statement is refused and SaleDocumentError when a unit conversion
// cannot be worked out or the receipt file cannot be written; nothing is stored then.
class SaleDocumentWriter {
public:
    SaleDocumentWriter(Database& db, DocumentStation station);

    SaveResult SaveSaleDocument(const SaleRecord& sale, const QDateTime& now,
                                LinePolicy policy = LinePolicy::DropOffSale);
    // The sale's products as the caller read them in the transaction the save joins: the save
    // plans its lines from them instead of reading them again.
    void useProducts(QHash<QString, ProductRecord> products);

private:
    struct LinePlan {
        int row = 0;
        bool dropped = false;
        bool hasCode = false;  // the line holds a code (it is not the empty input line)
        double amount = 0;
        // Read once while planning and stored from: nothing the save writes changes it.
        std::optional<ProductRecord> product;
    };

    SaveOutcome storeRows(const SaleRecord& sale, const QVector<LinePlan>& plans,
                          SaveResult& result, const QDateTime& now);
    QString claimNumber(const TableRow& header, const QString& screenNumber);
    QVector<LinePlan> planLines(const SaleRecord& sale, LinePolicy policy);
    static double storedTotal(const SaleRecord& sale, const QVector<LinePlan>& plans);
    static SaveResult planned(const SaleRecord& sale, const QVector<LinePlan>& plans);
    void writeLog(const SaleRecord& sale, const QString& number, const QDateTime& now);
    static void logSave(const SaleRecord& sale, const SaveResult& result,
                        const QVector<LinePlan>& plans);
    bool removeStoredRows(const QString& number);
    TableRow headerRow(const SaleRecord& sale, const QString& number, double total) const;
    TableRow lineRow(const SaleRecord& sale, const QString& number, const SaleLine& line,
                     const LinePlan& plan, double baseQuantity) const;
    std::optional<TableRow> storedLine(const SaleRecord& sale, const QString& number,
                                       const LinePlan& plan) const;

    Database& m_db;
    std::optional<QHash<QString, ProductRecord>> m_products;
    DocumentStation m_station;
};
