#pragma once

#include "documents/receiptcontent.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// Completed front-desk sales as the business database holds them, read back for a reprint:
// the list of a day's sales of one till and the receipt of one of them. Only approved documents
// (审核标志 '1') are completed; every value is bound. DbError propagates.
class StoredReceipts {
public:
    explicit StoredReceipts(Database& db) : m_db(db) {}

    // The completed sales whose document was started on `day` and whose number matches
    // `numberPattern` (an SQL like pattern: the till's numbers), the latest first, at most
    // `limit`.
    QList<CompletedSaleListing> completedOn(const QDate& day, const QString& numberPattern,
                                            int limit);
    // The receipt of a completed sale; nullopt when no such document is stored or it is not
    // completed. The discount is left empty: the member's factor is not stored with the sale.
    std::optional<ReceiptContent> receipt(const QString& number);

private:
    QList<ReceiptItem> items(const QString& number);
    QString operatorNo(const QString& operatorName);

    Database& m_db;
};
