#pragma once

#include <QString>

class Database;

// Builds the business database of a new account set: every table the front desk and the back
// office share, then the rows a fresh set needs to sell (operator 888, the front-desk defaults,
// its warehouse and cash account). All of it or nothing: one transaction. The substring index
// of 商品 follows on its own, once the products are in.
class SchemaInstaller {
public:
    // Throws DbError when a statement is refused (for instance when the tables exist already).
    static void install(Database& db);

    // Adds the substring index of 商品 (the script of the engine,
    // SqlDialect::searchIndexResource) to a database that has the tables, filled from the
    // products stored, in a transaction of its own: call it outside any other (an FTS5 table
    // made and undone under a savepoint leaves SQLite's transaction unable to commit). Nothing
    // changes when it fails, and the reason is returned (empty on success): the database is
    // then searched row by row. Added again, it reads the products in afresh, which also
    // clears what a product written over with REPLACE left in it.
    static QString installSearchIndex(Database& db);
    // Removes it again (the back office may need a database without it). DbError on failure.
    static void dropSearchIndex(Database& db);
};
