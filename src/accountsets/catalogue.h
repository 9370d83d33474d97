#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Database;

// One row of the account-set catalogue (table zhangtao).
struct AccountSetRow {
    qint64 autoid = 0;
    QString ztcode;
    QString ztname;
    QString ztadpath;
    QString ztcompany;
    QString zttel;
    QString ztfax;
    QString ztaddress;
};

// The account-set catalogue `myztdb.mdb` in the program folder: an SQLite file with one table,
// zhangtao. It has a connection of its own, apart from the business database.
class Catalogue {
public:
    // Opens an existing catalogue file; nullptr with `error` set when it cannot be opened.
    static std::unique_ptr<Catalogue> open(const QString& file, QString* error);
    // Creates a new, empty catalogue file (installation tools only).
    static std::unique_ptr<Catalogue> create(const QString& file, QString* error);
    ~Catalogue();

    // "select * from zhangtao" in the table's own order, or ordered by code.
    QList<AccountSetRow> rows(bool orderedByCode) const;
    std::optional<AccountSetRow> findByCode(const QString& ztcode) const;
    bool nameExists(const QString& ztname) const;
    // The highest autoid still in the catalogue; nullopt when the table is empty.
    std::optional<qint64> highestAutoid() const;
    // Inserts a row; the database assigns its autoid. Throws DbError on failure.
    void insert(const AccountSetRow& row);
    // Changes the descriptive columns of the row with this code (code and folder stay).
    void updateDescription(const QString& ztcode, const AccountSetRow& values);
    void remove(const QString& ztcode);

    Database& db() { return *m_db; }

private:
    explicit Catalogue(std::unique_ptr<Database> db);
    std::unique_ptr<Database> m_db;
};
