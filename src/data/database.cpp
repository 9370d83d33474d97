#include "data/database.h"

#include "data/connectionwatch.h"
#include "data/dberror.h"
#include "data/odbcconnectstring.h"
#include "data/rowbatches.h"
#include "data/serverprobe.h"
#include "data/sockets.h"
#include "data/tablerow.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("frontdesk-%1").arg(counter.fetchAndAddRelaxed(1));
}

Database::StatementHook statementHook = nullptr;

// Enough for every text a sale sends; a till that somehow sends more starts afresh.
constexpr int kMaxPrepared = 128;

// How long a call may wait before the watch asks whether the server still answers, and how
// long the server has to answer that question.
constexpr std::chrono::milliseconds kCallPatience{1000};
constexpr std::chrono::milliseconds kServerProbeBudget{500};
// How long a server that does not answer may cost a reconnect before libpq is asked to connect.
constexpr std::chrono::milliseconds kReconnectProbeBudget{1000};

QString savepointName(int depth) {
    return QStringLiteral("fd_level_%1").arg(depth);
}

// SQLite opens through a URI with mode=rw, which refuses to create a missing file: a failed
// open must never leave an empty database behind.
QString sqliteUri(const QString& file, bool mayCreate) {
    QString uri =
        QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
    return uri + (mayCreate ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw"));
}

void setKind(DbError::Kind* kind, DbError::Kind value) {
    if (kind) {
        *kind = value;
    }
}

std::unique_ptr<Database> openSqliteFile(const QString& file, bool mayCreate, QString* error,
                                         DbError::Kind* kind, auto finish) {
    if (!mayCreate && !QFileInfo(file).isFile()) {
        *error = QStringLiteral("database file not found: %1").arg(file);
        setKind(kind, DbError::Kind::DatabaseMissing);
        eventlog::error(QStringLiteral("database"), *error);
        return nullptr;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nextConnectionName());
    db.setDatabaseName(sqliteUri(file, mayCreate));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    return finish(db);
}

}  // namespace

Database::Database(QSqlDatabase db, SqlDialect::Engine engine)
    : m_db(db),
      m_connectionName(db.connectionName()),
      m_dialect(SqlDialect::forEngine(engine)),
      m_numbersAsText(db.driverName() == QLatin1String("QODBC")) {}

Database::~Database() {
    forgetPrepared();
    if (m_depth > 0 && !m_lost) {
        try {
            endTransaction(false);
        } catch (const DbError&) {
            // Closing the connection ends the transaction on the server as well.
        }
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Database> Database::finishOpen(QSqlDatabase db, SqlDialect::Engine engine,
                                               QString* error, DbError::Kind* kind,
                                               Unreached unreached) {
    const QString name = db.connectionName();
    if (!db.open() || !db.isOpen()) {
        const QSqlError failure = db.lastError();
        const DbError::Kind why = SqlDialect::forEngine(engine)->failureKind(failure);
        *error = failure.text();
        setKind(kind, why);
        eventlog::error(QStringLiteral("database"), QStringLiteral("cannot open: ") + *error);
        if (why == DbError::Kind::ConnectionLost && unreached == Unreached::ConnectLater) {
            return notConnectedYet(db, engine);
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return nullptr;
    }
    std::unique_ptr<Database> result(new Database(db, engine));
    try {
        result->addSessionSetup(result->dialect().connectionSetup());
    } catch (const DbError& e) {
        *error = e.engineText();
        setKind(kind, e.kind());
        return nullptr;
    }
    return result;
}

// Opened as lost: the next operation connects (reconnect), with the session's setup.
std::unique_ptr<Database> Database::notConnectedYet(QSqlDatabase db, SqlDialect::Engine engine) {
    std::unique_ptr<Database> result(new Database(db, engine));
    result->m_lost = true;
    result->m_sessionSetup = result->dialect().connectionSetup();
    return result;
}

std::unique_ptr<Database> Database::openSqlite(const QString& file, QString* error,
                                               DbError::Kind* kind) {
    return openSqliteFile(file, false, error, kind, [error, kind](QSqlDatabase db) {
        return finishOpen(db, SqlDialect::Engine::Sqlite, error, kind);
    });
}

std::unique_ptr<Database> Database::createSqlite(const QString& file, QString* error) {
    return openSqliteFile(file, true, error, nullptr, [error](QSqlDatabase db) {
        return finishOpen(db, SqlDialect::Engine::Sqlite, error, nullptr);
    });
}

// Qt's ODBC driver would append the user and password as they are, so that a ";" in a password
// starts a pair of its own (another server, another password): they go into the string braced.
std::unique_ptr<Database> Database::openOdbc(const QString& connectString, const QString& user,
                                             const QString& password, QString* error,
                                             DbError::Kind* kind, Unreached unreached) {
    const std::optional<QString> full = odbcconnect::withAttributes(
        connectString, user, password,
        {QStringLiteral("pqopt=") + libpqOptions().join(QLatin1Char(' '))});
    const std::optional<QString> forQt = full ? odbcconnect::forQtDriver(*full) : std::nullopt;
    if (!forQt) {
        *error = QStringLiteral(
            "the database user or password cannot be passed to the ODBC "
            "driver unchanged (a user name with \";\" or a leading \"{\", "
            "or \".dsn\" in either)");
        setKind(kind, DbError::Kind::Refused);
        eventlog::error(QStringLiteral("database"), QStringLiteral("cannot open: ") + *error);
        return nullptr;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nextConnectionName());
    db.setDatabaseName(*forQt);
    const QSet<int> socketsBefore = sockets::open();
    auto result = finishOpen(db, SqlDialect::Engine::Postgres, error, kind, unreached);
    if (result) {
        result->m_findSocketAmongNew = true;
        result->m_watch = std::make_unique<ConnectionWatch>(kCallPatience, kServerProbeBudget);
        result->watchSocket(socketsBefore);
    }
    return result;
}

std::unique_ptr<Database> Database::openPostgres(const PostgresServer& server, QString* error,
                                                 DbError::Kind* kind, Unreached unreached) {
    // Only libpq's own modes: the value goes into the connection's options.
    static const QStringList sslModes = {
        QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    const QString sslMode = server.sslMode.trimmed().toLower();
    if (!sslMode.isEmpty() && !sslModes.contains(sslMode)) {
        *error = QStringLiteral("unknown SSLmode: %1").arg(server.sslMode);
        setKind(kind, DbError::Kind::Refused);
        eventlog::error(QStringLiteral("database"), QStringLiteral("cannot open: ") + *error);
        return nullptr;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nextConnectionName());
    db.setHostName(server.host);
    db.setPort(server.port.toInt());
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setPassword(server.password);
    QStringList options = libpqOptions();
    if (!sslMode.isEmpty()) {
        options << QStringLiteral("sslmode=") + sslMode;
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    auto result = finishOpen(db, SqlDialect::Engine::Postgres, error, kind, unreached);
    if (result) {
        // Reading a forward-only result row by row, this driver can have only one result open
        // on the connection; a caller of exec() may run other statements while it iterates.
        result->m_streamedResults = false;
        result->m_watch = std::make_unique<ConnectionWatch>(kCallPatience, kServerProbeBudget);
        result->watchSocket({});
        // Not reached yet: each operation asks the server within the probe's budget before
        // libpq waits out its connect timeout, as for a connection that was lost.
        const std::optional<ServerAddress> address =
            result->m_lost ? addressOf(server.host.toUtf8().constData(), server.port.toInt())
                           : std::nullopt;
        if (address) {
            result->m_watch->setServer(*address);
        }
    }
    return result;
}

void Database::setStatementHook(StatementHook hook) {
    statementHook = hook;
}

void Database::addSessionSetup(const QStringList& statements) {
    m_sessionSetup += statements;
    if (m_lost) {
        return;  // the reconnect runs them
    }
    for (const QString& statement : statements) {
        execPlain(statement);
    }
}

template <typename Attempt>
decltype(auto) Database::reconnecting(Attempt attempt) {
    const ConnectionWatch::Call watched(m_watch.get());
    ensureConnected();
    const bool nothingSentYet = m_depth == 0 || (m_depth == 1 && m_sentInTransaction == 0);
    try {
        return attempt();
    } catch (const DbError& e) {
        if (!mayReconnectAtOnce(e, nothingSentYet)) {
            throw;
        }
    }
    reconnect();
    return attempt();
}

// A connection lost before anything of the operation reached the server is made anew at once,
// unless the server stopped answering: then a new connection would only wait as long again.
bool Database::mayReconnectAtOnce(const DbError& e, bool nothingSentYet) const {
    return e.kind() == DbError::Kind::ConnectionLost && nothingSentYet &&
           !(m_watch && m_watch->cutOff());
}

bool Database::connectionOpen() const {
    return m_db.isOpen() && !m_db.isOpenError();
}

void Database::requireOpen() {
    if (!connectionOpen()) {
        m_lost = true;
        failLost(QStringLiteral("the connection to the database is closed"), QString());
    }
}

// Qt's PostgreSQL driver hands out libpq's connection, which names its socket. The ODBC
// driver hands out nothing that leads to it: its socket is the one TCP socket the open added.
void Database::watchSocket(const QSet<int>& socketsBefore) {
    if (!m_watch) {
        return;
    }
    if (m_lost) {
        m_watch->setSocket(-1);
        return;
    }
    if (m_findSocketAmongNew) {
        m_watch->setSocket(sockets::theNewTcpSocket(socketsBefore));
        return;
    }
    // The driver's handle is a PGconn*, registered under the name of the struct behind it.
    const QVariant handle = m_db.driver()->handle();
    const bool isLibpq = handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 ||
                                              qstrcmp(handle.typeName(), "PGconn*") == 0);
    PGconn* const connection = isLibpq ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
    m_watch->setSocket(connection ? PQsocket(connection) : -1);
}

// Nothing can be sent over a lost connection. Outside a transaction it is opened anew; inside
// one the transaction is gone with it, so the operation fails whole and the next one reconnects.
// A driver that has closed the connection by itself (libpq found it broken) counts as lost.
void Database::ensureConnected() {
    if (!m_lost && !connectionOpen()) {
        m_lost = true;
    }
    if (!m_lost) {
        return;
    }
    if (m_depth > 0) {
        failLost(QStringLiteral("connection lost"), QString());
    }
    reconnect();
}

void Database::reconnect() {
    forgetPrepared();
    m_db.close();
    // libpq waits at least two seconds for a server that holds its packets; asking first
    // takes at most the probe's budget.
    if (m_watch && !m_watch->serverAnswers(kReconnectProbeBudget)) {
        m_lost = true;
        failLost(QStringLiteral("the server does not answer"), QString());
    }
    const QSet<int> socketsBefore = m_findSocketAmongNew ? sockets::open() : QSet<int>();
    // The driver may report an open that the server broke off halfway as a success.
    if (!m_db.open() || !connectionOpen()) {
        m_lost = true;
        const QSqlError error = m_db.lastError();
        const DbError::Kind kind = m_dialect->failureKind(error);
        eventlog::error(QStringLiteral("database"),
                        QStringLiteral("cannot connect again: ") + error.text());
        // A server that turns the till away for good (the password, the database) says so;
        // anything else is a server not reached yet, tried again by the next operation.
        throw DbError(error.text(), kind == DbError::Kind::PasswordRefused ||
                                            kind == DbError::Kind::DatabaseMissing
                                        ? kind
                                        : DbError::Kind::ConnectionLost);
    }
    m_lost = false;
    watchSocket(socketsBefore);
    for (const QString& statement : m_sessionSetup) {
        execPlainOnce(statement);
    }
    if (m_depth > 0) {
        // The first statement of the transaction found the connection lost: begin it again.
        startTransaction();
    }
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    return reconnecting([&] {
        if (statementHook) {
            statementHook(sql);
        }
        QSqlQuery query(m_db);
        query.setForwardOnly(m_streamedResults);
        if (params.isEmpty()) {
            // Nothing to bind: sent as it is, which also lets statements through that a
            // driver cannot prepare (Qt's PostgreSQL driver prepares only queries and DML).
            if (!query.exec(sql)) {
                fail(query, sql);
            }
            ++m_sentInTransaction;
            return query;
        }
        if (!query.prepare(sql)) {
            fail(query, sql);
        }
        execute(query, sql, params);
        return query;
    });
}

int Database::write(const QString& sql, const QVariantList& params) {
    const ConnectionWatch::Call watched(m_watch.get());
    QSqlQuery& query = runKept(sql, params);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

void Database::insert(const TableRow& row) {
    write(row.insertSql(), row.values());
}

void Database::insertRows(const QList<TableRow>& rows) {
    qsizetype start = 0;
    while (start < rows.size()) {
        qsizetype end = start + 1;
        while (end < rows.size() && rows.at(end).sameLayout(rows.at(start))) {
            ++end;
        }
        for (const int size : rowbatches::sizes(int(end - start))) {
            QVariantList values;
            for (qsizetype i = start; i < start + size; ++i) {
                values += rows.at(i).values();
            }
            write(rows.at(start).insertSql(size), values);
            start += size;
        }
    }
}

std::optional<QVariant> Database::scalar(const QString& sql, const QVariantList& params) {
    const ConnectionWatch::Call watched(m_watch.get());
    QSqlQuery& query = runKept(sql, params);
    std::optional<QVariant> value;
    if (query.next()) {
        value = query.value(0);
    }
    checkRead(query, sql);
    // An unfinished read would hold SQLite's snapshot open while the statement waits here.
    query.finish();
    return value;
}

bool Database::exists(const QString& sql, const QVariantList& params) {
    const ConnectionWatch::Call watched(m_watch.get());
    QSqlQuery& query = runKept(sql, params);
    const bool found = query.next();
    checkRead(query, sql);
    query.finish();
    return found;
}

std::optional<QVariantList> Database::firstRow(const QString& sql, const QVariantList& params) {
    const ConnectionWatch::Call watched(m_watch.get());
    QSqlQuery& query = runKept(sql, params);
    std::optional<QVariantList> row;
    if (query.next()) {
        row.emplace();
        const int columns = query.record().count();
        for (int column = 0; column < columns; ++column) {
            row->append(query.value(column));
        }
    }
    checkRead(query, sql);
    query.finish();
    return row;
}

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& params) {
    const ConnectionWatch::Call watched(m_watch.get());
    QSqlQuery& query = runKept(sql, params);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        const int columns = query.record().count();
        for (int column = 0; column < columns; ++column) {
            row.append(query.value(column));
        }
        rows.append(row);
    }
    checkRead(query, sql);
    query.finish();
    return rows;
}

QSqlQuery& Database::runKept(const QString& sql, const QVariantList& params) {
    return reconnecting([&]() -> QSqlQuery& {
        if (statementHook) {
            statementHook(sql);
        }
        QSqlQuery& query = kept(sql, !params.isEmpty());
        if (params.isEmpty()) {
            // Sent as it is, like exec() without values (SHOW, for one, cannot be prepared).
            if (!query.exec(sql)) {
                fail(query, sql);
            }
            ++m_sentInTransaction;
        } else {
            execute(query, sql, params);
        }
        return query;
    });
}

QSqlQuery& Database::kept(const QString& sql, bool prepare) {
    const auto found = m_prepared.constFind(sql);
    if (found != m_prepared.constEnd()) {
        return **found;
    }
    auto query = std::make_shared<QSqlQuery>(m_db);
    query->setForwardOnly(true);
    if (prepare && !query->prepare(sql)) {
        fail(*query, sql);
    }
    if (m_prepared.size() >= kMaxPrepared) {
        m_prepared.clear();
    }
    m_prepared.insert(sql, query);
    return *query;
}

void Database::execute(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // A text value always reaches the database as text: a null QString would bind as
        // SQL NULL, and the back office reads '' where the till wrote an empty text.
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) {
            query.bindValue(i, QStringLiteral(""));
        } else if (m_numbersAsText && value.typeId() == QMetaType::Double) {
            query.bindValue(i, num::general(value.toDouble()));
        } else {
            query.bindValue(i, value);
        }
    }
    if (!query.exec()) {
        // How a kept statement stands after a refusal is the driver's business: prepare anew.
        const auto stale = m_prepared.take(sql);
        fail(query, sql);
    }
    ++m_sentInTransaction;
}

void Database::forgetPrepared() {
    m_prepared.clear();
}

void Database::execScript(const QString& script) {
    static const QRegularExpression statementEnd(QStringLiteral(";\\s*(\\n|$)"));
    const QStringList statements = script.split(statementEnd, Qt::SkipEmptyParts);
    for (const QString& statement : statements) {
        QStringList lines;
        for (const QString& line : statement.split(QLatin1Char('\n'))) {
            if (!line.trimmed().startsWith(QLatin1String("--"))) {
                lines << line;
            }
        }
        const QString sql = lines.join(QLatin1Char('\n')).trimmed();
        if (!sql.isEmpty()) {
            execPlain(sql);
        }
    }
}

bool Database::hasTable(const QString& name) {
    // The driver's listing passes over its own errors: a listing that broke the connection is
    // no answer, and the connection is opened again like for any statement.
    const QStringList tables = reconnecting([&] {
        QStringList listed = m_db.tables(QSql::Tables);
        ++m_sentInTransaction;
        requireOpen();
        return listed;
    });
    // Qt's PostgreSQL driver names a table outside the schema "public" with its schema.
    const QString inSchema = QLatin1Char('.') + name;
    return std::any_of(tables.begin(), tables.end(), [&](const QString& table) {
        return table.compare(name, Qt::CaseInsensitive) == 0 ||
               table.endsWith(inSchema, Qt::CaseInsensitive);
    });
}

void Database::lockClaims() {
    const QString lock = m_dialect->claimLock();
    if (!lock.isEmpty()) {
        scalar(lock);
    }
}

void Database::begin() {
    if (m_statementsCommitAlone) {
        ++m_depth;
        return;
    }
    const ConnectionWatch::Call watched(m_watch.get());
    if (m_depth == 0) {
        ensureConnected();
        m_sentInTransaction = 0;
        try {
            startTransaction();
        } catch (const DbError& e) {
            if (!mayReconnectAtOnce(e, true)) {
                throw;
            }
            reconnect();
            startTransaction();
        }
    } else {
        execPlain(m_dialect->savepoint(savepointName(m_depth)));
    }
    ++m_depth;
}

// The driver's transaction calls refuse a closed connection without an error of their own, so
// its last error would be an old one (a reconnect that failed minutes ago): a closed
// connection is reported as lost before they are called.
void Database::startTransaction() {
    const QString begin = m_dialect->beginTransaction();
    if (!begin.isEmpty()) {
        execPlainOnce(begin);
        return;
    }
    requireOpen();
    if (!m_db.transaction()) {
        fail(m_db.lastError(), QStringLiteral("BEGIN"));
    }
}

void Database::endTransaction(bool commit) {
    const ConnectionWatch::Call watched(m_watch.get());
    const QString sql = commit ? m_dialect->commitTransaction() : m_dialect->rollbackTransaction();
    if (!sql.isEmpty()) {
        execPlainOnce(sql);
        return;
    }
    const QString name = commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    if (!connectionOpen()) {
        m_lost = true;
        failLost(QStringLiteral("the connection to the database is closed"), name);
    }
    if (!(commit ? m_db.commit() : m_db.rollback())) {
        fail(m_db.lastError(), name);
    }
}

void Database::commit() {
    if (m_depth == 0) {
        throw DbError(QStringLiteral("commit without a transaction"));
    }
    if (m_statementsCommitAlone || m_depth > 1) {
        --m_depth;
        if (!m_statementsCommitAlone) {
            execPlain(m_dialect->releaseSavepoint(savepointName(m_depth)));
        }
        return;
    }
    ensureConnected();
    try {
        endTransaction(true);
    } catch (const DbError& e) {
        m_depth = 1;
        undoAfterFailedCommit();
        if (e.kind() == DbError::Kind::ConnectionLost) {
            // The server may or may not have committed before the line went.
            throw DbError(e.engineText(), DbError::Kind::CommitUnknown);
        }
        throw;
    }
    m_depth = 0;
}

// The commit's own failure is what the cashier is told. The engine may have ended the
// transaction already (SQLite does when the disk is full), so a rollback that fails as well is
// only logged.
void Database::undoAfterFailedCommit() {
    try {
        rollback();
    } catch (const DbError&) {
        m_depth = 0;
    }
}

void Database::rollback() {
    if (m_depth == 0) {
        return;
    }
    // Rollbacks are rare; preparing anew afterwards spares relying on how each driver keeps
    // a statement prepared inside the work that was undone.
    forgetPrepared();
    --m_depth;
    if (!m_lost && !connectionOpen()) {
        m_lost = true;
    }
    if (m_statementsCommitAlone || m_lost) {
        // A lost connection took its transaction with it: the server has undone it already.
        // The levels still unwind one by one, so that nothing runs outside the transaction
        // before the outermost guard has let go of it.
        return;
    }
    if (m_depth > 0) {
        const QString name = savepointName(m_depth);
        execPlain(m_dialect->rollbackToSavepoint(name));
        execPlain(m_dialect->releaseSavepoint(name));
        return;
    }
    endTransaction(false);
}

void Database::execPlain(const QString& sql) {
    reconnecting([&] { execPlainOnce(sql); });
}

void Database::execPlainOnce(const QString& sql) {
    if (statementHook) {
        statementHook(sql);
    }
    requireOpen();
    QSqlQuery query(m_db);
    if (!query.exec(sql)) {
        fail(query, sql);
    }
    ++m_sentInTransaction;
}

void Database::checkRead(const QSqlQuery& query, const QString& sql) {
    if (query.lastError().isValid()) {
        const auto stale = m_prepared.take(sql);
        fail(query, sql);
    }
}

void Database::fail(const QSqlQuery& query, const QString& sql) {
    fail(query.lastError(), sql);
}

void Database::fail(const QSqlError& error, const QString& sql) {
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.trimmed().isEmpty()) {
        text = QStringLiteral("statement failed");
    }
    if (m_watch && m_watch->cutOff()) {
        text = QStringLiteral("the server stopped answering; ") + text;
    }
    DbError::Kind kind = m_dialect->failureKind(error);
    // Whatever the text says, a connection the driver has closed is gone.
    if (kind == DbError::Kind::ConnectionLost || !connectionOpen()) {
        kind = DbError::Kind::ConnectionLost;
        m_lost = true;
    }
    // The statement text carries no values (they are bound), so it is safe to report.
    eventlog::error(QStringLiteral("database"), text + QStringLiteral("\n") + sql.left(200));
    throw DbError(text + QStringLiteral("\n") + sql.left(200), kind);
}

void Database::failLost(const QString& why, const QString& sql) {
    eventlog::error(QStringLiteral("database"), why + QStringLiteral("\n") + sql.left(200));
    throw DbError(why + QStringLiteral("\n") + sql.left(200), DbError::Kind::ConnectionLost);
}
