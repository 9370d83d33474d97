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

QString SqlDialect::savepoint(const QString& name) const {
    return QStringLiteral("SAVEPOINT ") + name;
}

QString SqlDialect::releaseSavepoint(const QString& name) const {
    return QStringLiteral("RELEASE SAVEPOINT ") + name;
}

QString SqlDialect::rollbackToSavepoint(const QString& name) const {
    return QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
}
