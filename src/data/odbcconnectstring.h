#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// ODBC connect strings as the driver manager reads them: "key=value" pairs separated by ";",
// a value that holds ";", "{" or "}" (a password) enclosed in braces with each "}" doubled.
// psqlODBC takes braces off PWD and pqopt (and would read "%41" in an unbraced password as
// "A"), but keeps them in UID: the password is always braced, a user name never, and a user
// name that would need braces is refused.
namespace odbcconnect {

// A value in braces, "}" doubled: whatever it holds stays one value.
QString braced(const QString& value);

// `connectString` (a data source's name, "DSN=name" or "Driver=...;...") with the user, the
// password and the further pairs `extra` ("key=value", the value braced here) added; none when
// the user name holds ";" or begins with "{".
std::optional<QString> withAttributes(const QString& connectString, const QString& user,
                                      const QString& password, const QStringList& extra);

// The text to give Qt's ODBC driver as the database name (with no user and no password of its
// own) so that the driver manager receives `full` unchanged: the driver puts "DSN=" before a
// text that names no DRIVER= or SERVER=, and "FILEDSN=" before one mentioning ".dsn". None
// when no text does (a ".dsn" in a value of a string that is no file data source).
std::optional<QString> forQtDriver(const QString& full);

}  // namespace odbcconnect
