#pragma once

#include "platform/coreerror.h"

#include <QString>

// A statement the database did not carry out. message() is what the cashier is shown: for a
// busy or lost database and a clash with another till a sentence in Chinese that says the work
// was undone and may be tried again; for a statement the database refused, the first line of
// the engine's own text (the general error report), never the statement's text. engineText()
// always holds the engine's whole text and the statement, for a log.
class DbError : public CoreError {
public:
    enum class Kind {
        Refused,          // the statement itself was refused (a constraint, a missing table...)
        Busy,             // another connection held the lock past the busy timeout
        Conflict,         // a serialization failure or deadlock with another till
        ConnectionLost,   // the connection is gone; the next operation connects anew
        CommitUnknown,    // the connection was lost while committing: the outcome is not known
        DiskFull,         // the disk holding the database has no room for what was written
        PasswordRefused,  // the server does not take the station's user and password
        DatabaseMissing,  // the database named (a file, a database on the server) is not there
    };

    explicit DbError(const QString& engineText, Kind kind = Kind::Refused);

    Kind kind() const { return m_kind; }
    const QString& engineText() const { return m_engineText; }
    // The database is as it was before the operation, and trying it again (at once, or once the
    // server or its disk is put right) may succeed.
    bool mayRetry() const;

    static QString messageFor(Kind kind, const QString& engineText);
    // Why a database could not be opened, in a sentence for the cashier: that the server is not
    // reached (ConnectionLost), refuses the password, or has no such database; empty for
    // other failures, whose text only the log holds.
    static QString openFailureReason(Kind kind);

private:
    Kind m_kind;
    QString m_engineText;
};
