/*
 * Turns the command line into one target database, either an SQLite file or an ODBC connect string
 * with a user and password, and then opens, builds or describes it. fromArguments is the only way
 * to get one, since the constructor is private. It records whether the password came from the
 * command line or the environment variable, so explained can add a hint to an engine error about a
 * refused password. open and build both pass their failures through explained, and describe reads
 * only a few keys of the connect string.
 */
#include "targetdatabase.h"

#include "adminarguments.h"
#include "data/database.h"

#include <QCommandLineParser>
#include <QHash>

namespace {

const char* const kPasswordVariable = "FRONTDESK_DB_PASSWORD";

// The keys of an ODBC connect string, named in lower case: "Driver={...};Server=h;Port=5432".
QHash<QString, QString> connectKeys(const QString& connectString) {
    QHash<QString, QString> keys;
    // Parts without '=' or beginning with '=' are dropped, a later duplicate key replaces an
    // earlier one, and values keep their braces: "Driver={X};Port=5432" gives driver→{X} and
    // port→5432.
    for (const QString& part : connectString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0) {
            keys.insert(part.left(equals).trimmed().toLower(), part.mid(equals + 1).trimmed());
        }
    }
    return keys;
}

// libpq's texts for a password the server turned away, or one it asked for and did not get.
bool passwordRefused(const QString& error) {
    return error.contains(QLatin1String("password authentication failed")) ||
           error.contains(QLatin1String("no password supplied"));
}

}  // namespace

std::optional<TargetDatabase> TargetDatabase::fromArguments(const QCommandLineParser& parser,
                                                            const AdminArguments& a,
                                                            const QString& command,
                                                            QString* error) {
    // Both options given and neither given both make the two isSet results equal, so one
    // comparison refuses both cases.
    if (parser.isSet(a.sqlite) == parser.isSet(a.odbc)) {
        *error = command + QStringLiteral(" needs either --sqlite FILE or --odbc CONNECT");
        return std::nullopt;
    }
    TargetDatabase target;
    if (parser.isSet(a.sqlite)) {
        target.m_sqliteFile = parser.value(a.sqlite);
        return target;
    }
    target.m_connectString = parser.value(a.odbc);
    target.m_user = parser.value(a.user);
    // --password wins over the environment variable; with neither, the source stays None and the
    // password stays empty.
    if (parser.isSet(a.password)) {
        target.m_password = parser.value(a.password);
        target.m_passwordSource = PasswordSource::CommandLine;
    } else if (qEnvironmentVariableIsSet(kPasswordVariable)) {
        target.m_password = qEnvironmentVariable(kPasswordVariable);
        target.m_passwordSource = PasswordSource::Environment;
    }
    return target;
}

std::unique_ptr<Database> TargetDatabase::open(QString* error) const {
    // An empty SQLite file name means the ODBC form was chosen, since fromArguments fills only one
    // of the two.
    std::unique_ptr<Database> db =
        m_sqliteFile.isEmpty() ? Database::openOdbc(m_connectString, m_user, m_password, error)
                               : Database::openSqlite(m_sqliteFile, error);
    if (!db) {
        *error = explained(*error);
    }
    return db;
}

bool TargetDatabase::build(const BusinessDbBuilder::Options& options, QString* error) const {
    const bool built =
        m_sqliteFile.isEmpty()
            ? BusinessDbBuilder::buildOdbc(m_connectString, m_user, m_password, options, error)
            : BusinessDbBuilder::buildSqlite(m_sqliteFile, options, error);
    if (!built) {
        *error = explained(*error);
    }
    return built;
}

QString TargetDatabase::describe() const {
    if (!m_sqliteFile.isEmpty()) {
        return QStringLiteral("the SQLite file ") + m_sqliteFile;
    }
    const QHash<QString, QString> keys = connectKeys(m_connectString);
    QString where;
    // A connect string naming a database is shown by server and port, e.g.
    // "Server=h;Port=5432;Database=shop" gives "the PostgreSQL database shop on h:5432"; one
    // without is taken as a data source name.
    if (keys.contains(QStringLiteral("database"))) {
        const QString server =
            keys.value(QStringLiteral("server"), keys.value(QStringLiteral("servername")));
        const QString port = keys.value(QStringLiteral("port"));
        where = QStringLiteral("the PostgreSQL database %1 on %2%3")
                    .arg(keys.value(QStringLiteral("database")), server,
                         port.isEmpty() ? QString() : QLatin1Char(':') + port);
    } else {
        where = QStringLiteral("the data source ") + keys.value(QStringLiteral("dsn"));
    }
    return m_user.isEmpty() ? where : where + QStringLiteral(" as ") + m_user;
}

QString TargetDatabase::explained(const QString& error) const {
    // SQLite errors, and ODBC errors without libpq's password texts, pass through unchanged.
    if (!m_sqliteFile.isEmpty() || !passwordRefused(error)) {
        return error;
    }
    const QString variable = QLatin1String(kPasswordVariable);
    switch (m_passwordSource) {
        case PasswordSource::None:
            return error + QStringLiteral(
                               "\nno password was given: set %1 to the password of "
                               "user %2")
                               .arg(variable, m_user);
        case PasswordSource::Environment:
            return error +
                   QStringLiteral("\nthe server refused the password for user %2 given in %1")
                       .arg(variable, m_user);
        case PasswordSource::CommandLine:
            // Falls out of the switch to the command-line hint below, so every source ends in a
            // return.
            break;
    }
    // In each hint %1 is the variable and %2 the user, so the arg order stays the same while the
    // sentences place them differently.
    return error + QStringLiteral(
                       "\nthe server refused the password for user %2 given with "
                       "--password (better given in %1)")
                       .arg(variable, m_user);
}
