/*
 * Runs the schema scripts compiled into the program, and the search-index scripts, each inside a
 * TransactionGuard.
 */
#include "data/schemainstaller.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"

#include <QFile>
#include <QString>

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The scripts are compiled into the program; a missing one is a broken build.
        throw DbError(QStringLiteral("schema resource missing: ") + path);
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

void SchemaInstaller::install(Database& db) {
    // Both scripts are read before the transaction starts, so a missing resource throws before any
    // statement runs.
    const QString schema = resourceText(db.dialect().schemaResource());
    const QString rows = resourceText(QStringLiteral(":/schema/template.sql"));
    TransactionGuard guard(db);
    db.execScript(schema);
    db.execScript(rows);
    // Commits only after both scripts have run, so the tables and their starting rows go in
    // together.
    guard.commit();
}

QString SchemaInstaller::installSearchIndex(Database& db) {
    const QString script = resourceText(db.dialect().searchIndexResource());
    try {
        TransactionGuard guard(db);
        db.execScript(script);
        guard.commit();
    } catch (const DbError& e) {
        return e.message();
    }
    return QString();
}

void SchemaInstaller::dropSearchIndex(Database& db) {
    TransactionGuard guard(db);
    for (const QString& statement : db.dialect().dropSearchIndex()) {
        db.exec(statement);
    }
    guard.commit();
}
