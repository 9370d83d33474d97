#include "data/postgresdialect.h"

#include <QRegularExpression>
#include <QSqlError>

#include <optional>

namespace {

// The order PostgreSQL should read a date written in the station's short-date form in:
// "dd/MM/yyyy" is DMY, "M/d/yyyy" MDY, "yyyy-M-d" YMD.
QString dateOrder(const QString& shortDateFormat) {
    const qsizetype day = shortDateFormat.indexOf(QLatin1Char('d'));
    const qsizetype month = shortDateFormat.indexOf(QLatin1Char('M'));
    const qsizetype year = shortDateFormat.indexOf(QLatin1Char('y'));
    if (day >= 0 && month >= 0 && year >= 0) {
        if (day < month && month < year) {
            return QStringLiteral("DMY");
        }
        if (month < day && day < year) {
            return QStringLiteral("MDY");
        }
    }
    return QStringLiteral("YMD");
}

bool mentions(const QString& text, std::initializer_list<const char*> phrases) {
    for (const char* phrase : phrases) {
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// What libpq, the server and psqlODBC say when the line to the server is gone or the server
// takes no connection now.
const std::initializer_list<const char*> kLostConnectionTexts = {
    // the server ended the session (fast or immediate shutdown, pg_terminate_backend, a crash)
    "terminating connection",
    "server closed the connection",
    // libpq on a connection it has given up
    "no connection to the server",
    "could not send data",
    "could not receive data",
    // libpq on a connection it cannot make, whatever the reason after "failed:" (a refusal,
    // "timeout expired", "server closed the connection unexpectedly")
    "connection to server",
    "Connection refused",
    "timeout expired",
    // the server is there but takes no connection now
    "the database system is starting up",
    "the database system is shutting down",
    "not yet accepting connections",
    // psqlODBC
    "connection has been lost",
    "connection lost",
    "connection dead",
    "connection not open",
    // the driver's own savepoint before a statement of a transaction, when the line is gone
    "internal SAVEPOINT failed",
};

// SQLSTATE classes and codes that say what kind of failure it was.
std::optional<DbError::Kind> kindOfState(const QString& state) {
    if (state.size() != 5) {
        return std::nullopt;
    }
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) {
        return DbError::Kind::ConnectionLost;  // connection exception, operator intervention
    }
    if (state == QLatin1String("40001") || state == QLatin1String("40P01") ||
        state == QLatin1String("55P03")) {
        return DbError::Kind::Conflict;
    }
    if (state == QLatin1String("28P01")) {
        return DbError::Kind::PasswordRefused;
    }
    if (state == QLatin1String("3D000")) {
        return DbError::Kind::DatabaseMissing;
    }
    if (state == QLatin1String("53100")) {
        return DbError::Kind::DiskFull;
    }
    return std::nullopt;
}

}  // namespace

QString PostgresDialect::truncToInteger(const QString& expression) const {
    return QStringLiteral("CAST(trunc(%1) AS integer)").arg(expression);
}

QString PostgresDialect::numericParam() const {
    return QStringLiteral("CAST(? AS numeric)");
}

QString PostgresDialect::dateTimeParam() const {
    return QStringLiteral("CAST(? AS timestamp)");
}

QString PostgresDialect::dateParam() const {
    return QStringLiteral("CAST(? AS date)");
}

QString PostgresDialect::dateTimeText(const QString& column) const {
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
}

QString PostgresDialect::returning(const QString& columns) const {
    return QStringLiteral(" RETURNING ") + columns;
}

QString PostgresDialect::bytewise(const QString& expression) const {
    return QStringLiteral("(%1 COLLATE \"C\")").arg(expression);
}

// Under the "C" collation ILIKE folds the case of Latin letters only, as SQLite's LIKE does,
// and costs half of what it costs under a language's collation. The default escape character
// is switched off, so a backslash is a character like any other.
QString PostgresDialect::likeIgnoringCase(const QString& expression) const {
    return QStringLiteral("(%1 COLLATE \"C\") ILIKE ? ESCAPE ''").arg(expression);
}

QString PostgresDialect::searchIndexResource() const {
    return QStringLiteral(":/schema/postgres-search.sql");
}

// The extension stays: other databases of the server may use it.
QStringList PostgresDialect::dropSearchIndex() const {
    return {QStringLiteral("DROP INDEX IF EXISTS 商品_检索_idx")};
}

// The trigram index takes the searches' ILIKE conditions on (column COLLATE "C") as they stand.
std::optional<BoundCondition> PostgresDialect::textCandidates(const QList<TextTerm>&) const {
    return std::nullopt;
}

// By the name as the connection's schema path resolves it: the catalogue views (pg_indexes)
// take milliseconds on a server with many schemas.
QString PostgresDialect::textIndexProbe() const {
    return QStringLiteral("SELECT 1 WHERE to_regclass('商品_检索_idx') IS NOT NULL");
}

QString PostgresDialect::beginTransaction() const {
    return QString();
}

QString PostgresDialect::commitTransaction() const {
    return QString();
}

QString PostgresDialect::rollbackTransaction() const {
    return QString();
}

// One key for the whole front desk: the claims are short and every completed sale already
// waits for the receiving account's row.
QString PostgresDialect::claimLock() const {
    return QStringLiteral("SELECT pg_advisory_xact_lock(7305401)");
}

QString PostgresDialect::rowLock() const {
    return QStringLiteral(" for update");
}

QString PostgresDialect::stationLock() const {
    // Released when the session ends: a till that is gone leaves its number free.
    return QStringLiteral("SELECT pg_try_advisory_lock(7305402, ?)");
}

QStringList PostgresDialect::connectionSetup() const {
    return {};
}

QStringList PostgresDialect::sessionSetup(const QString& shortDateFormat) const {
    // Dates are written in the station's short-date form; the server must read them so.
    return {QStringLiteral("SET DateStyle = 'ISO, %1'").arg(dateOrder(shortDateFormat))};
}

QString PostgresDialect::schemaResource() const {
    return QStringLiteral(":/schema/postgres.sql");
}

// The server's SQLSTATE where the driver hands it on (Qt's PostgreSQL driver does for a failed
// statement, never for a failed connection; Qt's ODBC driver never does), else the texts of
// libpq, the server and psqlODBC as they came for a server that was stopped, restarted, refused
// the till or stopped answering (docs/decisions.md). Refusals of the sign-on and of the
// database come first: libpq puts "connection to server ... failed:" before them too.
DbError::Kind PostgresDialect::failureKind(const QSqlError& error) const {
    if (const auto byState = kindOfState(error.nativeErrorCode())) {
        return *byState;
    }
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    if (mentions(text,
                 {"could not serialize access", "deadlock detected", "due to lock timeout"})) {
        return DbError::Kind::Conflict;
    }
    if (mentions(text, {"password authentication failed", "no password supplied"})) {
        return DbError::Kind::PasswordRefused;
    }
    static const QRegularExpression missingDatabase(
        QStringLiteral("database \"[^\"]*\" does not exist"));
    if (text.contains(missingDatabase)) {
        return DbError::Kind::DatabaseMissing;
    }
    if (mentions(text, {"No space left on device"})) {
        return DbError::Kind::DiskFull;
    }
    if (mentions(text, kLostConnectionTexts)) {
        return DbError::Kind::ConnectionLost;
    }
    return DbError::Kind::Refused;
}
