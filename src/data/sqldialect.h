#pragma once

#include "data/dberror.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class QSqlError;

// A condition with the values it binds, in order.
struct BoundCondition {
    QString sql;
    QVariantList params;
};

// One condition of a search by part of a text: a LIKE pattern (as bound, "%" and "_" its
// wildcards) matched against any of some columns of 商品.
struct TextTerm {
    QStringList columns;
    QString pattern;
};

// What differs between the engines the front desk runs on, one subclass per engine
// (SqliteDialect, PostgresDialect). Statements elsewhere are written once, in the SQL both
// accept, and ask the dialect for the rest; nothing outside the dialects branches on the engine.
class SqlDialect {
public:
    enum class Engine { Sqlite, Postgres };

    static std::unique_ptr<SqlDialect> forEngine(Engine engine);
    virtual ~SqlDialect() = default;

    virtual Engine engine() const = 0;

    // A name taken from data (a warehouse's stock table), wrapped in double quotes with any
    // double quote inside doubled. The only way such a name reaches SQL.
    static QString quoteIdentifier(const QString& name);
    // Whole part of a numeric expression, truncated toward zero on every engine.
    virtual QString truncToInteger(const QString& expression) const = 0;
    // A bound value used as a number in arithmetic or comparison with a numeric column.
    virtual QString numericParam() const = 0;
    // A bound text that the column stores as a date-time (yyyy-MM-dd hh:mm:ss).
    virtual QString dateTimeParam() const = 0;
    // A bound text that the column stores as a date.
    virtual QString dateParam() const = 0;
    // Text of a date-time column, comparable as yyyy-MM-dd hh:mm:ss.
    virtual QString dateTimeText(const QString& column) const = 0;
    // An insert that does nothing (changes no row) where a row of the same key is stored.
    QString ignoringDuplicates(const QString& insert) const;
    // Two texts joined.
    QString joinText(const QString& left, const QString& right) const;
    // Appended to an insert or update to have it hand back `columns` of the rows it wrote;
    // empty where the engine cannot, and the caller reads them in the same transaction.
    virtual QString returning(const QString& columns) const = 0;

    // The expression compared byte by byte (code point order), so that a range of texts is
    // exactly the texts beginning with a prefix, whatever the database's collation.
    virtual QString bytewise(const QString& expression) const = 0;
    // "expression begins with a prefix", as a range of texts compared byte by byte, so that
    // an index on the expression (in its byte-wise form) serves it. Binds the two values of
    // prefixRange(). Unlike LIKE it knows no wildcards and no case.
    QString startsWith(const QString& expression) const;
    // The bounds startsWith() binds: the prefix itself, and the least text after every text
    // that begins with it (the prefix with its last character stepped on). The prefix must
    // not be empty.
    static QVariantList prefixRange(const QString& prefix);
    // A LIKE with one bound pattern that ignores the case of Latin letters, and of no other
    // letters, on every engine. "%" and "_" in the pattern are wildcards, a backslash is an
    // ordinary character (so a pattern ending in a backslash is no error).
    virtual QString likeIgnoringCase(const QString& expression) const = 0;

    // The substring index of 商品: the script that adds it (a resource path), the statements
    // that remove it, a select that returns a row where the database has it, and how a search
    // by part of a text uses it: a condition on 商品 keeping every row that matches all
    // `terms`, to be ANDed to the search's own LIKE conditions, which decide; none where the
    // engine's index serves those LIKE conditions by itself.
    virtual QString searchIndexResource() const = 0;
    virtual QStringList dropSearchIndex() const = 0;
    virtual QString textIndexProbe() const = 0;
    virtual std::optional<BoundCondition> textCandidates(const QList<TextTerm>& terms) const = 0;

    // How a transaction starts, commits and rolls back: an SQL text, or empty when the driver's
    // own transaction calls do it.
    virtual QString beginTransaction() const = 0;
    virtual QString commitTransaction() const = 0;
    virtual QString rollbackTransaction() const = 0;
    QString savepoint(const QString& name) const;
    QString releaseSavepoint(const QString& name) const;
    QString rollbackToSavepoint(const QString& name) const;
    // A statement that holds every other till's claim of a stamped code until this transaction
    // ends; empty where the transaction holds the write lock already.
    virtual QString claimLock() const = 0;
    // Appended to a select of one row: holds that row against every other transaction's change
    // and lock until this one ends; empty where the transaction holds the write lock already.
    virtual QString rowLock() const = 0;
    // Takes the lock of a till's station number for this session: a select of one true/false
    // value, bound to the number; empty where tills need no station (one SQLite file).
    virtual QString stationLock() const = 0;

    // Statements every new connection runs first, whatever the station (again after a
    // reconnect); a file that is not a database fails here, not at the first sale.
    virtual QStringList connectionSetup() const = 0;
    // Statements that make the connection read dates in the station's short-date form.
    virtual QStringList sessionSetup(const QString& shortDateFormat) const = 0;
    // The schema script of a new business database (a resource path).
    virtual QString schemaResource() const = 0;
    // What kind of failure an error of this engine is.
    virtual DbError::Kind failureKind(const QSqlError& error) const = 0;
};
