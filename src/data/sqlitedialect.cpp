#include "data/sqlitedialect.h"

#include "data/textindex.h"

#include <QSqlError>

QString SqliteDialect::truncToInteger(const QString& expression) const {
    return QStringLiteral("CAST(%1 AS integer)").arg(expression);
}

QString SqliteDialect::numericParam() const {
    return QStringLiteral("?");
}

QString SqliteDialect::dateTimeParam() const {
    return QStringLiteral("?");
}

QString SqliteDialect::dateParam() const {
    return QStringLiteral("?");
}

QString SqliteDialect::dateTimeText(const QString& column) const {
    return column;
}

QString SqliteDialect::returning(const QString& columns) const {
    return QStringLiteral(" RETURNING ") + columns;
}

// SQLite compares texts by their bytes unless a column asks for another collation.
QString SqliteDialect::bytewise(const QString& expression) const {
    return expression;
}

// SQLite's LIKE folds the case of Latin letters only and has no escape character unless
// one is named.
QString SqliteDialect::likeIgnoringCase(const QString& expression) const {
    return QStringLiteral("%1 LIKE ?").arg(expression);
}

QString SqliteDialect::searchIndexResource() const {
    return QStringLiteral(":/schema/sqlite-search.sql");
}

QStringList SqliteDialect::dropSearchIndex() const {
    return {QStringLiteral("DROP TRIGGER IF EXISTS 商品_检索_新增"),
            QStringLiteral("DROP TRIGGER IF EXISTS 商品_检索_删除"),
            QStringLiteral("DROP TRIGGER IF EXISTS 商品_检索_修改"),
            QStringLiteral("DROP TABLE IF EXISTS 商品_检索")};
}

// The FTS5 table answers a phrase of three characters or more with the rows holding it in one
// of the named columns, ignoring case more widely than LIKE does (every letter, not only
// Latin ones): a superset of the LIKE's rows, which the LIKE then decides. Each term gives the
// longest run of its pattern between wildcards; a term without a run long enough to look up
// (a word of two Chinese characters) narrows nothing.
std::optional<BoundCondition> SqliteDialect::textCandidates(const QList<TextTerm>& terms) const {
    QStringList phrases;
    for (const TextTerm& term : terms) {
        const QString run = textindex::lookupRun(term.pattern);
        if (run.isEmpty()) {
            continue;
        }
        QString quoted = run;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        phrases << QStringLiteral("{%1} : \"%2\"").arg(term.columns.join(u' '), quoted);
    }
    if (phrases.isEmpty()) {
        return std::nullopt;
    }
    return BoundCondition{
        QStringLiteral("商品.rowid IN (SELECT rowid FROM 商品_检索 WHERE 商品_检索 MATCH ?)"),
        {phrases.join(QStringLiteral(" AND "))}};
}

QString SqliteDialect::textIndexProbe() const {
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='商品_检索'");
}

QString SqliteDialect::beginTransaction() const {
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqliteDialect::commitTransaction() const {
    return QStringLiteral("COMMIT");
}

QString SqliteDialect::rollbackTransaction() const {
    return QStringLiteral("ROLLBACK");
}

QString SqliteDialect::rowLock() const {
    return QString();
}

QString SqliteDialect::stationLock() const {
    return QString();
}

QString SqliteDialect::claimLock() const {
    return QString();
}

// WAL lets a reader (the back office) work beside the till; FULL keeps a committed sale on disk
// through a power cut. The back office owns integrity: no foreign keys.
//
// A checkout touches some thousand pages of a large shop's tables (products, three stock
// tables, their indexes); a 16 MiB page cache keeps them between the save and the booking
// instead of reading them again from the file. The statement journal of an update of many
// rows stays in memory rather than spilling into a temporary file.
QStringList SqliteDialect::connectionSetup() const {
    return {QStringLiteral("PRAGMA journal_mode=WAL"),
            QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA foreign_keys=OFF"),
            QStringLiteral("PRAGMA cache_size=-16384"),
            QStringLiteral("PRAGMA temp_store=MEMORY"),
            QStringLiteral("SELECT count(*) FROM sqlite_master")};
}

QStringList SqliteDialect::sessionSetup(const QString&) const {
    return {};
}

QString SqliteDialect::schemaResource() const {
    return QStringLiteral(":/schema/sqlite.sql");
}

// SQLITE_BUSY (5), SQLITE_LOCKED (6) and SQLITE_FULL (13), with their extended codes (the low
// byte is the primary code).
DbError::Kind SqliteDialect::failureKind(const QSqlError& error) const {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if ((ok && (code == 5 || code == 6)) ||
        error.databaseText().contains(QLatin1String("database is locked"))) {
        return DbError::Kind::Busy;
    }
    if ((ok && code == 13) || error.databaseText().contains(QLatin1String("disk is full"))) {
        return DbError::Kind::DiskFull;
    }
    return DbError::Kind::Refused;
}
