#pragma once

class Database;

// Builds the business database of a new account set: every table the front desk and the back
// office share, then the rows a fresh set needs to sell (operator 888, the front-desk defaults,
// its warehouse and cash account). All of it or nothing: one transaction.
class SchemaInstaller {
public:
    // Throws DbError when a statement is refused (for instance when the tables exist already).
    static void install(Database& db);
};
