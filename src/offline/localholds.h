#pragma once

#include "documents/heldorders.h"
#include "salemodel/salerecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Database;

// Sales held on this till while its server could not be reached, kept in the till's journal
// file (a table of their own beside the journal's entries) until they are recalled and sold,
// voided or deleted. They stay here when the server is back: the recall lists them with the
// server's held orders. A held sale is stored whole (header and lines, as the journal keeps a
// sale), under its number, which the till's clock made unique. Throws DbError when the file
// refuses a statement.
class LocalHolds {
public:
    // Opens (and makes, the first time) the table in `journalFile`; nullptr and `error` when
    // the file cannot be opened.
    static std::unique_ptr<LocalHolds> open(const QString& journalFile, QString* error);
    ~LocalHolds();

    // Stores the sale under its number, replacing what was held under it (a recalled hold held
    // again).
    void hold(const SaleRecord& sale, const QDateTime& heldAt);
    // The operator's held sales, oldest first, as the recall dialog lists them.
    QList<HeldOrder> of(const QString& operatorName);
    bool holds(const QString& number);
    // The held sale; nullopt when nothing is held under the number.
    std::optional<SaleRecord> find(const QString& number);
    // Whether a sale of this number is in the journal: it was sold, whatever stopped its hold
    // from being removed then.
    bool sold(const QString& number);
    void remove(const QString& number);

private:
    explicit LocalHolds(std::unique_ptr<Database> db);

    std::unique_ptr<Database> m_db;
};
