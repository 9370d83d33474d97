#pragma once

#include "salemodel/saleline.h"

#include <QHash>
#include <QString>
#include <QVector>

class Database;
struct SaleRecord;

// A return against a receipt: the goods of a completed sale coming back at the sale's own
// prices and discounts. A line of the sale can give back at most what it sold less what the
// earlier returns against the same sale (approved documents whose 备注 names it, returnremark)
// took back. Lines are matched by what they were sold as: product, unit, price and discount
// (and a scale label's amount), so two lines sold alike count as one.
//
// Only a completed front-desk sale can be returned against: not an open document, not a return
// against a receipt and not a refund (a total below zero). Every refusal is a SaleDocumentError
// with the cashier's text; DbError when the database cannot answer.
class ReceiptReturn {
public:
    explicit ReceiptReturn(Database& db) : m_db(db) {}

    // The lines still to be given back, as return lines (negative quantities, the sale's unit,
    // price, discount, name and remark, the amount worked out), in the sale's order.
    QVector<SaleLine> linesToReturn(const QString& originalNumber);
    // Refuses a return whose lines the original did not sell as they stand, or that would give
    // back more than is left. With `lock`, inside the caller's transaction, the original's
    // header is locked first, so a second till returning the same sale waits until this one
    // has committed and then sees its return.
    void check(const SaleRecord& sale, const QString& originalNumber, bool lock);

private:
    struct Left {
        double quantity = 0;  // in the line's unit
        SaleLine sold;        // the first line sold so
    };

    void requireReturnable(const QString& number, bool lock);
    QHash<QString, Left> leftToReturn(const QString& number, QVector<SaleLine>* soldLines);

    Database& m_db;
};
