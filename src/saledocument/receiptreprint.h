#pragma once

#include "documents/receiptcontent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class OfflineTill;
struct JournalEntry;

// Who asks for a reprint, for the operation log.
struct ReprintBy {
    QString operatorName;
    QString operatorNo;
    QString computerName;
};

// The reprint of a completed sale's receipt (F7), from what is stored: the business database's
// rows, or, on a till on a server, the journal's typed sale while it waits to be booked there.
// Both give the same receipt. Receipts are read back, never taken from output.txt, which the
// next save replaces.
class ReceiptReprint {
public:
    // How many of today's sales the list offers.
    static constexpr int kListSize = 20;

    // `till` (not owned) is the till's journal on a server; null on a till of its own database.
    ReceiptReprint(Database& db, OfflineTill* till, QString numberPattern);

    // The numbers this till makes, as an SQL like pattern: those of its station number on a
    // till with one (its journal's numbers), every front-desk number otherwise.
    static QString numberPattern(std::optional<int> station, const QString& shortDateFormat);

    // Today's completed sales of this till, the latest first: the database's and those still in
    // the journal. While the server cannot be reached only the journal's are listed and
    // serverReached() says so. DbError for any other failure.
    QList<CompletedSaleListing> todaysSales(const QDateTime& now);
    bool serverReached() const { return m_serverReached; }

    // The receipt of a completed sale; nullopt when it is not completed (or not stored).
    // DbError when the sale is not in the journal and the database cannot be read.
    std::optional<ReceiptContent> receipt(const QString& number);

    // The reprint of `number`: its receipt, once the operation log has its row
    // ("重印小票,单据号为:" and the number). nullopt and `refusal` (the cashier's text) for a sale
    // that is not completed. A log the server cannot take now stays in the till's own log and the
    // reprint goes on; any other DbError propagates with nothing logged.
    std::optional<ReceiptContent> reprint(const QString& number, const ReprintBy& by,
                                          const QDateTime& now, QString* refusal);

    // The reprinted receipt as printed, with the texts of the account set's posset.ini: the
    // body, the receipt's heading with "重印" and `reprintedAt` under the title, its lines and
    // totals; the sale's number as a barcode, as on the receipt printed at the sale; then the
    // note, the payment note's footer (what was paid and the change are not stored, so that line
    // is left out).
    struct Printed {
        QStringList body;
        QString barcode;
        QStringList note;
    };
    static Printed printed(const ReceiptContent& receipt, const QString& accountSetFolder,
                           const QDateTime& reprintedAt);

    // A sale of the journal as the receipt shows it.
    static ReceiptContent fromJournal(const JournalEntry& entry);

    static QString logText(const QString& number);

private:
    std::optional<double> memberDiscount(const QString& cardNo);
    std::optional<ReceiptContent> fromServer(const QString& number);
    void log(const QString& number, const ReprintBy& by, const QDateTime& now);

    Database& m_db;
    OfflineTill* m_till;
    QString m_numberPattern;
    bool m_serverReached = true;
};
