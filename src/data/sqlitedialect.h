#pragma once

#include "data/sqldialect.h"

// SQLite: bound texts are stored as given, CAST truncates, a write transaction takes the
// database's one write lock up front (BEGIN IMMEDIATE), so two tills never deadlock upgrading
// a read lock and a claim made inside it is already exclusive.
class SqliteDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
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
