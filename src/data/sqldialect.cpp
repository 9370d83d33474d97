/*
 * Creates the engine's dialect and holds the SQL text shared by both dialects: identifier quoting,
 * prefix ranges, savepoints and conflict-ignoring inserts.
 */
#include "data/sqldialect.h"

#include "data/postgresdialect.h"
#include "data/sqlitedialect.h"

std::unique_ptr<SqlDialect> SqlDialect::forEngine(Engine engine) {
    // Any engine other than Postgres gets the SQLite dialect.
    if (engine == Engine::Postgres) {
        return std::make_unique<PostgresDialect>();
    }
    return std::make_unique<SqliteDialect>();
}

QString SqlDialect::quoteIdentifier(const QString& name) {
    QString quoted = name;
    // a"b becomes "a""b", so a quote inside a name cannot end the identifier.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::ignoringDuplicates(const QString& insert) const {
    return insert + QStringLiteral(" ON CONFLICT DO NOTHING");
}

QString SqlDialect::joinText(const QString& left, const QString& right) const {
    return left + QStringLiteral(" || ") + right;
}

QString SqlDialect::startsWith(const QString& expression) const {
    const QString column = bytewise(expression);
    // The bytewise column appears twice and takes the two values from prefixRange as the lower and
    // upper bound.
    return QStringLiteral("(%1>=? AND %1<?)").arg(column);
}

QVariantList SqlDialect::prefixRange(const QString& prefix) {
    // Code points compare as the bytes of their UTF-8 (SQLite's BINARY, PostgreSQL's "C").
    QList<uint> points = prefix.toUcs4();
    // Trailing U+10FFFF code points have no successor, so they are dropped and the code point
    // before them is raised instead: "a" followed by U+10FFFF gives the range "a" to "b".
    while (!points.isEmpty() && points.last() >= 0x10FFFF) {
        points.removeLast();
    }
    if (points.isEmpty()) {
        // Only the last code point of all: nothing sorts after such a prefix but itself.
        return {prefix, prefix + QString::fromUcs4(U"\U0010FFFF")};
    }
    uint& last = points.last();
    // "ab" gives the range "ab" to "ac": every string that starts with "ab" sorts inside it.
    ++last;
    // If the last code point was U+D7FF, the successor skips the surrogate block and becomes
    // U+E000.
    if (last >= 0xD800 && last <= 0xDFFF) {
        last = 0xE000;  // surrogates are no characters
    }
    return {prefix, QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                                      points.size())};
}

QString SqlDialect::savepoint(const QString& name) const {
    return QStringLiteral("SAVEPOINT ") + name;
}

QString SqlDialect::releaseSavepoint(const QString& name) const {
    return QStringLiteral("RELEASE SAVEPOINT ") + name;
}

QString SqlDialect::rollbackToSavepoint(const QString& name) const {
    return QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
}
