#include "data/sqldialect.h"

QString SqlDialect::quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::truncToInteger(const QString& expression) const {
    // PostgreSQL's cast to integer rounds; trunc() first makes both engines drop the fraction.
    if (isPostgres()) {
        return QStringLiteral("CAST(trunc(%1) AS integer)").arg(expression);
    }
    return QStringLiteral("CAST(%1 AS integer)").arg(expression);
}

QString SqlDialect::numericParam() const {
    return isPostgres() ? QStringLiteral("CAST(? AS numeric)") : QStringLiteral("?");
}

QString SqlDialect::dateTimeParam() const {
    return isPostgres() ? QStringLiteral("CAST(? AS timestamp)") : QStringLiteral("?");
}

QString SqlDialect::dateParam() const {
    return isPostgres() ? QStringLiteral("CAST(? AS date)") : QStringLiteral("?");
}

QString SqlDialect::dateTimeText(const QString& column) const {
    if (isPostgres()) {
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
    }
    return column;
}

QString SqlDialect::bytewise(const QString& expression) const {
    if (isPostgres()) {
        return QStringLiteral("(%1 COLLATE \"C\")").arg(expression);
    }
    return expression;
}

QString SqlDialect::startsWith(const QString& expression) const {
    const QString column = bytewise(expression);
    return QStringLiteral("(%1>=? AND %1<?)").arg(column);
}

QVariantList SqlDialect::prefixRange(const QString& prefix) {
    // Code points compare as the bytes of their UTF-8 (SQLite's BINARY, PostgreSQL's "C").
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty() && points.last() >= 0x10FFFF) {
        points.removeLast();
    }
    if (points.isEmpty()) {
        // Only the last code point of all: nothing sorts after such a prefix but itself.
        return {prefix, prefix + QString::fromUcs4(U"\U0010FFFF")};
    }
    uint& last = points.last();
    ++last;
    if (last >= 0xD800 && last <= 0xDFFF) {
        last = 0xE000;  // surrogates are no characters
    }
    return {prefix, QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                                      points.size())};
}

QString SqlDialect::likeIgnoringCase(const QString& expression) const {
    if (isPostgres()) {
        // Under the "C" collation ILIKE folds the case of Latin letters only, as SQLite's LIKE
        // does, and costs half of what it costs under a language's collation.
        return QStringLiteral("(%1 COLLATE \"C\") ILIKE ? ESCAPE ''").arg(expression);
    }
    return QStringLiteral("%1 LIKE ?").arg(expression);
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
