#include "data/database.h"

#include "data/dberror.h"
#include "platform/eventlog.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("frontdesk-%1").arg(counter.fetchAndAddRelaxed(1));
}

Database::StatementHook statementHook = nullptr;

// A failure the driver reports outside a statement (a transaction it cannot begin or end).
DbError logged(const QString& text) {
    eventlog::error(QStringLiteral("database"), text);
    return DbError(text);
}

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
    : m_db(db), m_connectionName(db.connectionName()), m_dialect(engine) {}

Database::~Database() {
    forgetPrepared();
    if (m_depth > 0) {
        m_db.rollback();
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
    if (engine != SqlDialect::Engine::Sqlite) {
        return result;
    }
    try {
        // WAL lets a reader (the back office) work beside the till; FULL keeps a committed
        // sale on disk through a power cut. The back office owns integrity: no foreign keys.
        result->execPlain(QStringLiteral("PRAGMA journal_mode=WAL"));
        result->execPlain(QStringLiteral("PRAGMA synchronous=FULL"));
        result->execPlain(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // Touch the schema so a file that is not a database fails here, not at the first sale.
        result->execPlain(QStringLiteral("SELECT count(*) FROM sqlite_master"));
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

void Database::setStatementHook(StatementHook hook) {
    statementHook = hook;
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    if (statementHook) {
        statementHook(sql);
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        fail(query, sql);
    }
    execute(query, sql, params);
    return query;
}

int Database::write(const QString& sql, const QVariantList& params) {
    QSqlQuery& query = runKept(sql, params);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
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

QSqlQuery& Database::runKept(const QString& sql, const QVariantList& params) {
    if (statementHook) {
        statementHook(sql);
    }
    QSqlQuery& query = kept(sql);
    execute(query, sql, params);
    return query;
}

QSqlQuery& Database::kept(const QString& sql) {
    const auto found = m_prepared.constFind(sql);
    if (found != m_prepared.constEnd()) {
        return **found;
    }
    auto query = std::make_shared<QSqlQuery>(m_db);
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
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
        } else {
            query.bindValue(i, value);
        }
    }
    if (!query.exec()) {
        // How a kept statement stands after a refusal is the driver's business: prepare anew.
        const auto stale = m_prepared.take(sql);
        fail(query, sql);
    }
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
    return m_db.tables(QSql::Tables).contains(name, Qt::CaseInsensitive);
}

void Database::begin() {
    if (m_statementsCommitAlone) {
        ++m_depth;
        return;
    }
    if (m_depth == 0) {
        // IMMEDIATE takes the write lock up front, so two tills never deadlock upgrading a
        // read lock; the busy timeout then queues them.
        if (m_dialect.engine() == SqlDialect::Engine::Sqlite) {
            execPlain(QStringLiteral("BEGIN IMMEDIATE"));
        } else if (!m_db.transaction()) {
            throw logged(m_db.lastError().text());
        }
    } else {
        execPlain(m_dialect.savepoint(savepointName(m_depth)));
    }
    ++m_depth;
}

void Database::commit() {
    if (m_depth == 0) {
        throw DbError(QStringLiteral("commit without a transaction"));
    }
    if (m_statementsCommitAlone || m_depth > 1) {
        --m_depth;
        if (!m_statementsCommitAlone) {
            execPlain(m_dialect.releaseSavepoint(savepointName(m_depth)));
        }
        return;
    }
    const bool sqlite = m_dialect.engine() == SqlDialect::Engine::Sqlite;
    try {
        if (sqlite) {
            execPlain(QStringLiteral("COMMIT"));
        } else if (!m_db.commit()) {
            throw logged(m_db.lastError().text());
        }
    } catch (const DbError&) {
        m_depth = 1;
        rollback();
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
    if (m_statementsCommitAlone) {
        return;
    }
    if (m_depth > 0) {
        const QString name = savepointName(m_depth);
        execPlain(m_dialect.rollbackToSavepoint(name));
        execPlain(m_dialect.releaseSavepoint(name));
        return;
    }
    if (m_dialect.engine() == SqlDialect::Engine::Sqlite) {
        execPlain(QStringLiteral("ROLLBACK"));
    } else if (!m_db.rollback()) {
        throw logged(m_db.lastError().text());
    }
}

void Database::execPlain(const QString& sql) {
    if (statementHook) {
        statementHook(sql);
    }
    QSqlQuery query(m_db);
    if (!query.exec(sql)) {
        fail(query, sql);
    }
}

void Database::fail(const QSqlQuery& query, const QString& sql) {
    const QSqlError error = query.lastError();
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.trimmed().isEmpty()) {
        text = QStringLiteral("statement failed");
    }
    // The statement text carries no values (they are bound), so it is safe to report.
    eventlog::error(QStringLiteral("database"), text + QStringLiteral("\n") + sql.left(200));
    throw DbError(text + QStringLiteral("\n") + sql.left(200));
}
