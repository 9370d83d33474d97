#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of frontdesk-stress. The coordinator's options are the public ones; a till
// process is the same program started with --till and the database the coordinator made.
struct StressOptions {
    enum class Engine { Sqlite, Postgres };

    Engine engine = Engine::Sqlite;
    int tills = 4;
    int sales = 25;
    int kills = 0;
    QString keep;  // --keep DIR: leave the business database (or the PostgreSQL schema)
    quint32 seed = 0;

    // Till processes only.
    int till = -1;     // 0-based till number; -1 in the coordinator
    QString database;  // SQLite file or PostgreSQL schema
    QString folder;    // the till's own account-set folder (receipt files) and its log

    bool isTill() const { return till >= 0; }
    QString engineName() const;
    // The arguments that start till `index` on the same database.
    QStringList tillArguments(int index, const QString& tillFolder) const;

    static std::optional<StressOptions> parse(const QStringList& arguments, QString* error);
};
