/*
 * Keeps the command-line options of the admin tool in one struct, so every command registers and
 * later reads back the same QCommandLineOption objects; a QCommandLineParser only answers for
 * options that were added to it. Options built with a third argument take a value shown under that
 * name in the help; `demo` and `force` take none and are flags.
 */
#pragma once

#include <QCommandLineOption>
#include <QString>

// The options of frontdesk-admin, shared by its commands.
struct AdminArguments {
    // Takes the target path as its value; the help text is the only place its meaning is stated
    // here.
    QCommandLineOption sqlite{QStringLiteral("sqlite"), QStringLiteral("SQLite file to create."),
                              QStringLiteral("file")};
    QCommandLineOption odbc{QStringLiteral("odbc"),
                            QStringLiteral("ODBC connect string of a PostgreSQL database, e.g. "
                                           "\"Driver={PostgreSQL Unicode};Server=...\"."),
                            QStringLiteral("connect")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Database user (ODBC)."),
                            QStringLiteral("user")};
    // Given as a value like the others; the help text only points to the environment variable, and
    // nothing in this struct reads it.
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("Database password (ODBC); better given in "
                                               "$FRONTDESK_DB_PASSWORD."),
                                QStringLiteral("password")};
    QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Add the demo shop.")};
    // Its value arrives as text; the "implies --demo" in the help is not enforced by this struct.
    QCommandLineOption products{QStringLiteral("products"),
                                QStringLiteral("Products of the demo shop (implies --demo)."),
                                QStringLiteral("n")};
    QCommandLineOption documents{
        QStringLiteral("documents"),
        QStringLiteral("Approved sale documents of the demo shop (implies --demo)."),
        QStringLiteral("n")};
    // A value, not a flag, so it must be followed by a number on the command line.
    QCommandLineOption seed{QStringLiteral("seed"), QStringLiteral("Seed of the demo shop."),
                            QStringLiteral("n")};
    QCommandLineOption accountSet{
        QStringLiteral("account-set"),
        QStringLiteral("The account set's folder, whose journal.db holds the till's sales."),
        QStringLiteral("folder")};
    // A flag shared by commands that write files and commands that write tables.
    QCommandLineOption force{QStringLiteral("force"),
                             QStringLiteral("Replace existing files or tables.")};
};
