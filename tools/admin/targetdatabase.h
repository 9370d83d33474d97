#pragma once

#include "businessdbbuilder.h"

#include <QString>

#include <memory>
#include <optional>

class Database;
class QCommandLineParser;
struct AdminArguments;

// The business database a command works on: an SQLite file (--sqlite FILE) or a PostgreSQL
// database through ODBC (--odbc CONNECT --user U), whose password is read from
// $FRONTDESK_DB_PASSWORD (or --password, which the process list shows).
class TargetDatabase {
public:
    // Nothing, with `error` saying why, unless exactly one of --sqlite and --odbc is given.
    static std::optional<TargetDatabase> fromArguments(const QCommandLineParser& parser,
                                                       const AdminArguments& arguments,
                                                       const QString& command, QString* error);

    std::unique_ptr<Database> open(QString* error) const;
    // Makes the database anew (BusinessDbBuilder).
    bool build(const BusinessDbBuilder::Options& options, QString* error) const;
    // Where it is, for a line of output: the file, or the database and server without the
    // connect string's other keys (a password among them).
    QString describe() const;

private:
    enum class PasswordSource { None, Environment, CommandLine };

    TargetDatabase() = default;
    // The engine's text, and when the server turned the password away, where it came from.
    QString explained(const QString& error) const;

    QString m_sqliteFile;
    QString m_connectString;
    QString m_user;
    QString m_password;
    PasswordSource m_passwordSource = PasswordSource::None;
};
