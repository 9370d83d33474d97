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
    // Windows in which the tills lose the server: it is stopped (--outages K), or the tills'
    // packets are held in a proxy they connect through (--blackhole, one window unless
    // --outages says how many).
    int outages = 0;
    bool blackhole = false;
    // The stopped server's data directory: --pg-data, else FRONTDESK_PG_DIR/data.
    QString pgData;
    QString keep;  // --keep DIR: leave the business database (or the PostgreSQL schema)
    quint32 seed = 0;

    // Till processes only.
    int till = -1;       // 0-based till number; -1 in the coordinator
    QString database;    // SQLite file or PostgreSQL schema
    QString folder;      // the till's own account-set folder (receipt files) and its log
    bool drain = false;  // started once more at the end: book what waits, then end

    bool isTill() const { return till >= 0; }
    QString engineName() const;
    // The arguments that start till `index` on the same database, to sell or to drain.
    QStringList tillArguments(int index, const QString& tillFolder, bool drain = false) const;

    static std::optional<StressOptions> parse(const QStringList& arguments, QString* error);
};
