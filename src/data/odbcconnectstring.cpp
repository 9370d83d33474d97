/*
 * Builds the ODBC connect string for a sign-on and then the database name given to Qt's ODBC
 * driver. withAttributes adds the user, the password and the extra pairs, and forQtDriver strips
 * the prefix the Qt driver puts back itself.
 */
#include "data/odbcconnectstring.h"

namespace {

bool startsWithKey(const QString& text, const char* key) {
    return text.startsWith(QLatin1String(key), Qt::CaseInsensitive);
}

bool mentions(const QString& text, const char* part) {
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

bool namesDriverOrServer(const QString& text) {
    return mentions(text, "DRIVER=") || mentions(text, "SERVER=");
}

}  // namespace

namespace odbcconnect {

// "a}b" becomes "{a}}b}": the doubled "}" cannot end the value early.
QString braced(const QString& value) {
    QString doubled = value;
    doubled.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

std::optional<QString> withAttributes(const QString& connectString, const QString& user,
                                      const QString& password, const QStringList& extra) {
    // The user name goes in unbraced, so a ";" or a leading "{" would change how the string is
    // split.
    if (user.contains(QLatin1Char(';')) || user.startsWith(QLatin1Char('{'))) {
        return std::nullopt;
    }
    QString full = connectString;
    // A bare name such as "shop" becomes "DSN=shop;UID=…"; a string that already names a driver, a
    // server or a data source is kept as it is.
    if (!namesDriverOrServer(full) && !startsWithKey(full, "DSN=") &&
        !startsWithKey(full, "FILEDSN=")) {
        full = QStringLiteral("DSN=") + full;
    }
    if (!user.isEmpty()) {
        full += QStringLiteral(";UID=") + user;
    }
    if (!password.isEmpty()) {
        full += QStringLiteral(";PWD=") + braced(password);
    }
    for (const QString& pair : extra) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        full += QLatin1Char(';') + pair.left(equals + 1) + braced(pair.mid(equals + 1));
    }
    return full;
}

std::optional<QString> forQtDriver(const QString& full) {
    if (mentions(full, ".dsn")) {
        // Removes "FILEDSN=", which is eight characters; the result is used only when the string
        // really starts with that key.
        const QString file = full.mid(8);
        if (startsWithKey(full, "FILEDSN=") && mentions(file, ".dsn")) {
            return file;
        }
        return std::nullopt;
    }
    if (namesDriverOrServer(full)) {
        return full;
    }
    if (startsWithKey(full, "DSN=")) {
        // Removes "DSN=" from "DSN=shop", leaving "shop", which the driver prefixes again.
        return full.mid(4);
    }
    return std::nullopt;
}

}  // namespace odbcconnect
