#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The operators this till has seen signing on while the server answered, kept so that they
// can sign on, and be asked for their rights, while it cannot be reached. One small file per
// account set (fileIn), replaced whole at every write and readable by its owner only, also
// when it was not before.
//
// It never holds a password: each operator's entry keeps a slow, salted hash of the password
// 权限密码 held at the last good read (passwordhash.h: PBKDF2-HMAC-SHA256, a random salt per
// entry, kIterations rounds), with the operator's number, name, the rights a sale needs
// (kCachedRights) and, for the whole file, who took over at the latest handover (the shift
// rule). Every call reads the file anew, so two objects on one file (the sign-on form, the
// sale screen) agree; a file that cannot be read counts as empty and is named in the log.
class OperatorCache {
public:
    struct Entry {
        QString no;
        QString name;
        QStringList rights;  // those of kCachedRights the operator holds
    };

    explicit OperatorCache(QString file);

    // The rights an entry keeps: the front-desk right and 业务员销售明细. Any other right is
    // not held while the server cannot be reached.
    static QStringList cachedRights();
    // "<folder>operators.cache"; `accountSetFolder` ends with "/".
    static QString fileIn(const QString& accountSetFolder);

    const QString& file() const { return m_file; }

    // Records an operator as just read from the server: the entry, the password 权限密码
    // holds (compared trimmed, as sign-on compares it) and the successor named by the latest
    // handover (empty when nobody). False with `error` set when the file cannot be written.
    bool remember(const Entry& entry, const QString& storedPassword, const QString& shiftHolder,
                  QString* error = nullptr);
    // Drops an operator the server no longer has.
    bool forget(const QString& no, QString* error = nullptr);

    std::optional<Entry> find(const QString& no) const;
    // Whether `typedPassword`, trimmed, is the password remembered for `no`.
    bool passwordMatches(const QString& no, const QString& typedPassword) const;
    bool hasRight(const QString& no, const QString& right) const;
    QStringList numbers() const;
    QString shiftHolder() const;

private:
    QJsonObject load() const;
    bool save(const QJsonObject& root, QString* error);

    QString m_file;
};
