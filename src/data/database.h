#pragma once

#include "data/dberror.h"
#include "data/postgresserver.h"
#include "data/sqldialect.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class ConnectionWatch;
class QSqlRecord;
class TableRow;

// One open connection and the only door to SQL. Every value is a bound parameter ("?"
// placeholders); a statement that is not carried out throws DbError, which says whether the
// database was busy, clashed with another till, or was lost. Transactions nest: the outermost
// level is BEGIN/COMMIT, inner levels are savepoints (see TransactionGuard).
//
// A lost connection is opened again by the next operation, which first replays the session's
// setup statements. When the loss shows on the first statement of an operation (nothing of it
// has reached the server), the connection is made anew and the statement sent again at once.
// A connection counts as lost when the driver says it is no longer open, whatever the error's
// text, so that no stale error of an earlier failed reconnect is reported instead.
//
// The open functions leave the engine's text in `error` (and the log), and the kind of failure
// in `kind` when given: the server not reached (ConnectionLost), the password refused, the
// database missing, or Refused for anything else.
class Database {
public:
    // What opening a server does when the server cannot be reached: fail, or hand out the
    // connection not made yet (connected() false, `error` and `kind` set all the same), whose
    // operations fail as lost until one of them reaches the server. A till starts so with its
    // server gone and works from what it kept.
    enum class Unreached { Fail, ConnectLater };

    // Opens an existing SQLite file. Never creates one: a missing file is an error.
    static std::unique_ptr<Database> openSqlite(const QString& file, QString* error,
                                                DbError::Kind* kind = nullptr);
    // Opens an ODBC data source (QODBC): a data source's name ("zcxslj", "DSN=zcxslj") or a
    // connect string ("Driver={PostgreSQL Unicode};Server=..."). The user and password are
    // added by the ODBC rules, so no character of theirs changes what the string says; the
    // connection's timeouts (PostgresServer::libpqOptions) are added for psqlODBC.
    static std::unique_ptr<Database> openOdbc(const QString& connectString, const QString& user,
                                              const QString& password, QString* error,
                                              DbError::Kind* kind = nullptr,
                                              Unreached unreached = Unreached::Fail);
    // Opens a PostgreSQL server through Qt's own driver (QPSQL, on libpq), with the timeouts of
    // libpqOptions() and a ConnectionWatch on every call (so does openOdbc).
    static std::unique_ptr<Database> openPostgres(const PostgresServer& server, QString* error,
                                                  DbError::Kind* kind = nullptr,
                                                  Unreached unreached = Unreached::Fail);
    // Creates (or truncates nothing of) a new SQLite file; only for tools building databases.
    static std::unique_ptr<Database> createSqlite(const QString& file, QString* error);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const SqlDialect& dialect() const { return *m_dialect; }
    // Whether the connection is open now, as far as this object knows (the last operation did
    // not find it lost).
    bool connected() const { return !m_lost; }
    QSqlDatabase& connection() { return m_db; }

    // Runs one statement with its bound values; returns the active query (rows to read for a
    // select). The query is forward-only and prepared for this call alone, so the caller may
    // iterate it however long it likes.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // Runs an insert, update or delete on a statement prepared once and kept; returns the
    // number of rows it changed.
    int write(const QString& sql, const QVariantList& params = {});
    // Inserts one row built column by column (kept like write()).
    void insert(const TableRow& row);
    // Inserts rows in their order, each run of rows of one layout in as few statements as the
    // batch sizes allow; each statement is kept like write().
    void insertRows(const QList<TableRow>& rows);
    // First column of the first row; nullopt when there is no row.
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& params = {});
    // True when the select returns at least one row.
    bool exists(const QString& sql, const QVariantList& params = {});
    // The values of the first row; nullopt when there is no row.
    std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& params = {});
    // Rows of a select, each as its values; for the few reads that want every row of a kept
    // statement (a product's stock rows).
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    // Runs a script of statements separated by ";" at line ends (schema files). No values.
    void execScript(const QString& script);
    // Whether a table of this name exists (the warehouse stock tables are named by data).
    bool hasTable(const QString& name);

    // Statements run on this connection now and again on every reconnect (the engine's own
    // connection setup, the server's reading of dates).
    void addSessionSetup(const QStringList& statements);

    // Holds every other connection's claim of a stamped code until this transaction ends
    // (StampedCodeClaim). Inside a transaction only.
    void lockClaims();

    // Transaction levels, used through TransactionGuard.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Benchmarks only: run every statement in its own implicit transaction, as a program
    // without transactions would, to measure what the guards save. Guards then do nothing.
    void setStatementsCommitAlone(bool alone) { m_statementsCommitAlone = alone; }

    // Called before every statement this process runs, with its text. For tests that stop
    // the process at a chosen statement (crash safety); empty in the program.
    using StatementHook = void (*)(const QString& sql);
    static void setStatementHook(StatementHook hook);

private:
    Database(QSqlDatabase db, SqlDialect::Engine engine);
    static std::unique_ptr<Database> finishOpen(QSqlDatabase db, SqlDialect::Engine engine,
                                                QString* error, DbError::Kind* kind,
                                                Unreached unreached = Unreached::Fail);
    static std::unique_ptr<Database> notConnectedYet(QSqlDatabase db, SqlDialect::Engine engine);
    // Whether the driver still holds an open connection (Qt's PostgreSQL driver asks libpq).
    bool connectionOpen() const;
    // Throws ConnectionLost, marking the connection lost, when it is no longer open.
    void requireOpen();
    // Hands the connection's socket to the watch after every (re)connect.
    void watchSocket(const QSet<int>& socketsBefore);
    void execPlain(const QString& sql);
    void execPlainOnce(const QString& sql);
    // Runs `attempt`; when the connection turns out lost before anything of the current
    // operation reached the server, connects anew and runs it once more.
    template <typename Attempt>
    decltype(auto) reconnecting(Attempt attempt);
    bool mayReconnectAtOnce(const DbError& e, bool nothingSentYet) const;
    void ensureConnected();
    void reconnect();
    void startTransaction();
    void endTransaction(bool commit);
    void undoAfterFailedCommit();
    // Runs the statement kept for `sql`, prepared on first use; the caller reads what it
    // needs and finishes it before returning, so no result of a kept statement leaves here.
    QSqlQuery& runKept(const QString& sql, const QVariantList& params);
    QSqlQuery& kept(const QString& sql, bool prepare);
    void execute(QSqlQuery& query, const QString& sql, const QVariantList& params);
    void forgetPrepared();
    // A read that stopped on an error (the line lost between two rows) is a failure, not
    // the end of the rows.
    void checkRead(const QSqlQuery& query, const QString& sql);
    [[noreturn]] void fail(const QSqlQuery& query, const QString& sql);
    [[noreturn]] void fail(const QSqlError& error, const QString& sql);
    [[noreturn]] void failLost(const QString& why, const QString& sql);

    QSqlDatabase m_db;
    QString m_connectionName;
    std::unique_ptr<SqlDialect> m_dialect;
    QStringList m_sessionSetup;
    int m_depth = 0;
    // Statements of the outermost transaction that reached the server so far.
    int m_sentInTransaction = 0;
    // The connection failed as lost; the next operation opens it again.
    bool m_lost = false;
    bool m_statementsCommitAlone = false;
    // Whether exec() may hand out a result read from the server row by row (forward only).
    bool m_streamedResults = true;
    // The ODBC driver sends a double with 17 significant digits (0.1 as 0.10000000000000001),
    // which a numeric column compares as larger than the 0.1 it holds: numbers cross it as
    // their shortest decimal text instead, as the program shows and stores them.
    bool m_numbersAsText = false;
    // Statements prepared once, by text (QSqlQuery is not copyable, hence the pointers). The
    // safety rule: a kept statement's result never leaves this class. write(), scalar(),
    // exists() and firstRow() read what they need and finish it before returning; exec()
    // hands out queries prepared for that call alone, which a caller may iterate while the
    // same text runs again.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    // On PostgreSQL: ends a call the server no longer answers. Null on SQLite.
    std::unique_ptr<ConnectionWatch> m_watch;
    // The ODBC road: the connection's socket is found among those its open added.
    bool m_findSocketAmongNew = false;
};
