#include "data/database.h"

#include "data/dberror.h"
#include "data/rowbatches.h"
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

#include <algorithm>

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("frontdesk-%1").arg(counter.fetchAndAddRelaxed(1));
}

Database::StatementHook statementHook = nullptr;

// Enough for every text a sale sends; a till that somehow sends more starts afresh.
constexpr int kMaxPrepared = 128;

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

std::unique_ptr<Database> openSqliteFile(const QString& file, bool mayCreate, QString* error,
                                         auto finish) {
    if (!mayCreate && !QFileInfo(file).isFile()) {
        *error = QStringLiteral("database file not found: %1").arg(file);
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
                                               QString* error) {
    const QString name = db.connectionName();
    if (!db.open()) {
        *error = db.lastError().text();
        eventlog::error(QStringLiteral("database"), QStringLiteral("cannot open: ") + *error);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return nullptr;
    }
    std::unique_ptr<Database> result(new Database(db, engine));
    try {
        result->addSessionSetup(result->dialect().connectionSetup());
    } catch (const DbError& e) {
        *error = e.message();
        return nullptr;
    }
    return result;
}

std::unique_ptr<Database> Database::openSqlite(const QString& file, QString* error) {
    return openSqliteFile(file, false, error, [error](QSqlDatabase db) {
        return finishOpen(db, SqlDialect::Engine::Sqlite, error);
    });
}

std::unique_ptr<Database> Database::createSqlite(const QString& file, QString* error) {
    return openSqliteFile(file, true, error, [error](QSqlDatabase db) {
        return finishOpen(db, SqlDialect::Engine::Sqlite, error);
    });
}

std::unique_ptr<Database> Database::openOdbc(const QString& connectString, const QString& user,
                                             const QString& password, QString* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nextConnectionName());
    db.setDatabaseName(connectString);
    db.setUserName(user);
    db.setPassword(password);
    return finishOpen(db, SqlDialect::Engine::Postgres, error);
}

std::unique_ptr<Database> Database::openPostgres(const PostgresServer& server, QString* error) {
    // Only libpq's own modes: the value goes into the connection's options.
    static const QStringList sslModes = {
        QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    const QString sslMode = server.sslMode.trimmed().toLower();
    if (!sslMode.isEmpty() && !sslModes.contains(sslMode)) {
        *error = QStringLiteral("unknown SSLmode: %1").arg(server.sslMode);
        eventlog::error(QStringLiteral("database"), QStringLiteral("cannot open: ") + *error);
        return nullptr;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nextConnectionName());
    db.setHostName(server.host);
    db.setPort(server.port.toInt());
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setPassword(server.password);
    if (!sslMode.isEmpty()) {
        db.setConnectOptions(QStringLiteral("sslmode=") + sslMode);
    }
    auto result = finishOpen(db, SqlDialect::Engine::Postgres, error);
    if (result) {
        // Reading a forward-only result row by row, this driver can have only one result open
        // on the connection; a caller of exec() may run other statements while it iterates.
        result->m_streamedResults = false;
    }
    return result;
}

void Database::setStatementHook(StatementHook hook) {
    statementHook = hook;
}

void Database::addSessionSetup(const QStringList& statements) {
    m_sessionSetup += statements;
    for (const QString& statement : statements) {
        execPlain(statement);
    }
}

template <typename Attempt>
decltype(auto) Database::reconnecting(Attempt attempt) {
    ensureConnected();
    const bool nothingSentYet = m_depth == 0 || (m_depth == 1 && m_sentInTransaction == 0);
    try {
        return attempt();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost || !nothingSentYet) {
            throw;
        }
    }
    reconnect();
    return attempt();
}

// Nothing can be sent over a lost connection. Outside a transaction it is opened anew; inside
// one the transaction is gone with it, so the operation fails whole and the next one reconnects.
void Database::ensureConnected() {
    if (!m_lost) {
        return;
    }
    if (m_depth > 0) {
        throw DbError(QStringLiteral("connection lost"), DbError::Kind::ConnectionLost);
    }
    reconnect();
}

void Database::reconnect() {
    forgetPrepared();
    m_db.close();
    if (!m_db.open()) {
        m_lost = true;
        throw DbError(m_db.lastError().text(), DbError::Kind::ConnectionLost);
    }
    m_lost = false;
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
    QSqlQuery& query = runKept(sql, params);
    std::optional<QVariant> value;
    if (query.next()) {
        value = query.value(0);
    }
    // An unfinished read would hold SQLite's snapshot open while the statement waits here.
    query.finish();
    return value;
}

bool Database::exists(const QString& sql, const QVariantList& params) {
    QSqlQuery& query = runKept(sql, params);
    const bool found = query.next();
    query.finish();
    return found;
}

std::optional<QVariantList> Database::firstRow(const QString& sql, const QVariantList& params) {
    QSqlQuery& query = runKept(sql, params);
    std::optional<QVariantList> row;
    if (query.next()) {
        row.emplace();
        const int columns = query.record().count();
        for (int column = 0; column < columns; ++column) {
            row->append(query.value(column));
        }
    }
    query.finish();
    return row;
}

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& params) {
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
    // Qt's PostgreSQL driver names a table outside the schema "public" with its schema.
    const QString inSchema = QLatin1Char('.') + name;
    const QStringList tables = m_db.tables(QSql::Tables);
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
    if (m_depth == 0) {
        ensureConnected();
        m_sentInTransaction = 0;
        try {
            startTransaction();
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::ConnectionLost) {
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

void Database::startTransaction() {
    const QString begin = m_dialect->beginTransaction();
    if (!begin.isEmpty()) {
        execPlainOnce(begin);
    } else if (!m_db.transaction()) {
        fail(m_db.lastError(), QStringLiteral("BEGIN"));
    }
}

void Database::endTransaction(bool commit) {
    const QString sql = commit ? m_dialect->commitTransaction() : m_dialect->rollbackTransaction();
    if (!sql.isEmpty()) {
        execPlainOnce(sql);
    } else if (!(commit ? m_db.commit() : m_db.rollback())) {
        fail(m_db.lastError(), commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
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
        rollback();
        if (e.kind() == DbError::Kind::ConnectionLost) {
            // The server may or may not have committed before the line went.
            throw DbError(e.engineText(), DbError::Kind::CommitUnknown);
        }
        throw;
    }
    m_depth = 0;
}

void Database::rollback() {
    if (m_depth == 0) {
        return;
    }
    // Rollbacks are rare; preparing anew afterwards spares relying on how each driver keeps
    // a statement prepared inside the work that was undone.
    forgetPrepared();
    --m_depth;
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
    QSqlQuery query(m_db);
    if (!query.exec(sql)) {
        fail(query, sql);
    }
    ++m_sentInTransaction;
}

void Database::fail(const QSqlQuery& query, const QString& sql) {
    fail(query.lastError(), sql);
}

void Database::fail(const QSqlError& error, const QString& sql) {
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.trimmed().isEmpty()) {
        text = QStringLiteral("statement failed");
    }
    const DbError::Kind kind = m_dialect->failureKind(error);
    if (kind == DbError::Kind::ConnectionLost) {
        m_lost = true;
    }
    // The statement text carries no values (they are bound), so it is safe to report.
    eventlog::error(QStringLiteral("database"), text + QStringLiteral("\n") + sql.left(200));
    throw DbError(text + QStringLiteral("\n") + sql.left(200), kind);
}
