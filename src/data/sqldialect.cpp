#include "data/sqldialect.h"

#include "data/postgresdialect.h"
#include "data/sqlitedialect.h"

std::unique_ptr<SqlDialect> SqlDialect::forEngine(Engine engine) {
    if (engine == Engine::Postgres) {
        return std::make_unique<PostgresDialect>();
    }
    return std::make_unique<SqliteDialect>();
}

QString SqlDialect::quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::ignoringDuplicates(const QString& insert) const {
    return insert + QStringLiteral(" ON CONFLICT DO NOTHING");
}

QString SqlDialect::joinText(const QString& left, const QString& right) const {
    return left + QStringLiteral(" || ") + right;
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
