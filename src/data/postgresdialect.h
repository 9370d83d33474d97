#pragma once

#include "data/sqldialect.h"

// PostgreSQL through the ODBC driver: the driver sends bound values untyped, so numbers, dates
// and date-times in arithmetic or comparison are cast; a cast to integer rounds, so it is
// truncated first. Transactions are the driver's; claims of stamped codes are serialized by a
// transaction-scoped advisory lock.
class PostgresDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::Postgres; }
    QString truncToInteger(const QString& expression) const override;
    QString numericParam() const override;
    QString dateTimeParam() const override;
    QString dateParam() const override;
    QString dateTimeText(const QString& column) const override;
    QString returning(const QString& columns) const override;
    QString bytewise(const QString& expression) const override;
    QString likeIgnoringCase(const QString& expression) const override;
    QString searchIndexResource() const override;
    QStringList dropSearchIndex() const override;
    std::optional<BoundCondition> textCandidates(const QList<TextTerm>& terms) const override;
    QString textIndexProbe() const override;
    QString beginTransaction() const override;
    QString commitTransaction() const override;
    QString rollbackTransaction() const override;
    QString claimLock() const override;
    QString rowLock() const override;
    QString stationLock() const override;
    QStringList connectionSetup() const override;
    QStringList sessionSetup(const QString& shortDateFormat) const override;
    QString schemaResource() const override;
    DbError::Kind failureKind(const QSqlError& error) const override;
};
