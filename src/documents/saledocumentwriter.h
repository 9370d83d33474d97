#pragma once

#include "documents/documentstation.h"
#include "documents/productrecord.h"
#include "documents/saledocumenterror.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class Database;
class SaleLines;
struct ReceiptHeading;
struct SaleDocumentHeader;

// How a save ended. Saved and Emptied have committed; ApprovedElsewhere has written nothing.
enum class SaveOutcome {
    Saved,              // header and lines stored
    Emptied,            // no line could be stored: no header is left under the number
    ApprovedElsewhere,  // the reopened document was approved by another till meanwhile
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString number;           // the number the document is stored under
    bool renumbered = false;  // a new document's number was taken and was replaced
};

// SaveSaleDocument: writes the sale on the screen as one 销售主 row and its 销售子 rows, with
// the operation-log row, and writes the receipt body output.txt beside it. All the rows are one
// transaction: a failure or a crash leaves the database as it was before the save.
//
// Lines whose product is gone or retired are dropped (columns 1 to 8 become "0" on the screen
// once the save has committed); the empty input line at the end is dropped the same way. A
// reopened document (DocEditMode "1") replaces its stored rows under the same number, unless
// another till has approved it meanwhile. A new document whose number is already stored gets
// a fresh "POS" number of the same form, a second later each time until one is free; the
// header then carries the number the document was stored under.
//
// Throws DbError when a statement is refused and SaleDocumentError when a figure or a unit
// conversion cannot be read or the receipt file cannot be written; nothing is stored then.
class SaleDocumentWriter {
public:
    SaleDocumentWriter(Database& db, DocumentStation station);

    SaveResult SaveSaleDocument(SaleDocumentHeader& header, SaleLines& lines, const QDateTime& now);

    // A grid row that a save dropped: columns 1 to 8 all "0". Approval passes over it.
    static bool isDroppedRow(const SaleLines& lines, int row);

private:
    struct LinePlan {
        int row = 0;
        bool dropped = false;
        QString amount;  // column 6, "0.00" when empty
        // Read once while planning and stored from: nothing the save writes changes it.
        std::optional<ProductRecord> product;
    };

    SaveResult saveOnce(SaleDocumentHeader& header, SaleLines& lines, const QDateTime& now);
    SaveOutcome storeRows(const SaleDocumentHeader& header, const SaleLines& lines,
                          const QVector<LinePlan>& plans, const QString& number,
                          const QString& discount, const QDateTime& now);
    SaleDocumentError receiptError() const;
    bool mayRetryWithFreshNumber(const SaleDocumentHeader& header, int attempt);
    bool numberTaken(const QString& number);
    QString freeNumber(const QString& number, const QDateTime& now);
    QVector<LinePlan> planLines(const SaleLines& lines);
    void writeLog(const SaleDocumentHeader& header, const QString& number, const QDateTime& now);
    static void logSave(const SaleDocumentHeader& header, const SaveResult& result,
                        const QVector<LinePlan>& plans);
    bool removeStoredRows(const QString& number);
    ReceiptHeading receiptHeading(const SaleDocumentHeader& header, const QString& number,
                                  const QDateTime& now) const;
    void insertHeader(const SaleDocumentHeader& header, const QString& number,
                      const QDateTime& now);
    bool insertLine(const SaleDocumentHeader& header, const QString& number, const SaleLines& lines,
                    const LinePlan& plan);
    static void applyPlan(SaleLines& lines, const QVector<LinePlan>& plans);

    Database& m_db;
    DocumentStation m_station;
};
