#pragma once

#include "demodata/demodata.h"

#include <QString>

#include <functional>

class Database;

// Makes a business database: the schema and template rows, and with `demo` the demo shop.
class BusinessDbBuilder {
public:
    struct Options {
        bool demo = false;
        DemoOptions demoOptions;
        // Replace what is there instead of refusing.
        bool force = false;
        DemoData::Progress progress;
        // Told why the database was made without its substring index (it then works, and
        // searches products row by row).
        std::function<void(const QString&)> warn;
    };

    // An SQLite file. It is built beside the target under another name and renamed at the end,
    // so a failure never leaves a half-made database under the target's name.
    static bool buildSqlite(const QString& file, const Options& options, QString* error);
    // A PostgreSQL database reached through ODBC. With `force` the tables of the schema are
    // dropped first; without it a database that has them is refused.
    static bool buildOdbc(const QString& connectString, const QString& user,
                          const QString& password, const Options& options, QString* error);
    // Fills an open, empty database: tables, rows and demo shop in one transaction, then the
    // substring index of 商品 over what it holds.
    static void fill(Database& db, const Options& options);
    // Removes an SQLite file with its journal files; true when none of them is left.
    static bool removeSqliteFile(const QString& file, QString* error);
};
