#pragma once

#include <QString>
#include <QStringList>

class Database;
class DbError;
class OperatorCache;

// Operator sign-on: who may work the till. Checks the number and password against 权限密码
// and enforces the shift rule: after a handover only the operator named as successor in the
// latest jiaoban_tab row may sign on.
//
// Safety choices:
// - The password is checked against the operator whose number is in the number box at the
//   moment of sign-on, never against an earlier look-up of another number. Otherwise a number
//   typed but never looked up would sign on the operator looked up before it, and a number
//   that was not found would sign on an operator with no number, no name and no password.
// - With an empty number box and no earlier look-up there is no operator at all: the look-up
//   answers NoNumber (nothing is shown, the name box stays empty) and sign-on answers
//   "请选择一个工号". An empty password therefore never signs on a phantom operator.
// - The successor's name and the operator's name are both compared without surrounding blanks,
//   so a name stored with a trailing blank cannot lock its own operator out after a handover.
// - Handover rows without a time are not "the latest handover" (engines disagree on where
//   such rows sort).
//
// While the server cannot be reached (serverunreachable.h), and given an OperatorCache, the
// operators kept there sign on instead: the same steps and messages, the password checked
// against the kept hash, the shift rule against the successor kept at the last good read. An
// operator never seen here while the server answered is refused (notKnownOfflineText). Each
// sign-on that reads the operator from the server refreshes its entry (or drops it, when the
// server no longer has that number); a failure to keep it never changes the sign-on's outcome.
class SignOn {
public:
    // One row of 权限密码 as sign-on reads it.
    struct Operator {
        QString no;
        QString name;
        QString password;
    };

    enum class LookUpOutcome {
        Found,     // `found` holds the row; its name goes into the user-name box
        NotFound,  // show the message, empty both boxes, give the number box the focus
        NoNumber,  // empty number box and nothing looked up before: nothing to show
    };

    struct LookUp {
        LookUpOutcome outcome = LookUpOutcome::NoNumber;
        QString message;
        Operator found;
    };

    enum class Outcome {
        Accepted,
        EmptyNumber,
        WrongPassword,
        ShiftRefused,
        NotFound,
        DatabaseError,
    };

    // `message` is the text to show; empty when there is nothing to show (accepted, or a
    // database error, which ends the attempt silently). `signedOn` is set when accepted (its
    // password is never set). `offline`: decided by the kept operators, the server not reached.
    struct Result {
        Outcome outcome = Outcome::DatabaseError;
        QString message;
        Operator signedOn;
        bool offline = false;
    };

    // `cache` (not owned; may be null: no offline sign-on) keeps the operators.
    explicit SignOn(Database& db, OperatorCache* cache = nullptr);

    // Every operator number, in the order the database returns them; the kept operators'
    // while the server cannot be reached. Throws DbError.
    QStringList operatorNumbers();

    // Looks the operator up by number. An empty number (after trimming) makes no new look-up
    // and answers as the last look-up did. Throws DbError (not for an unreached server when
    // there are kept operators: they answer).
    LookUp lookUp(const QString& numberText);

    // Signs on with the number and password as typed.
    Result signOn(const QString& numberText, const QString& passwordText);

    static QString emptyNumberText();
    static QString wrongPasswordText();
    static QString notFoundText();
    static QString shiftRefusedText(const QString& successor);
    // The server cannot be reached and this number never signed on here while it could.
    static QString notKnownOfflineText();

private:
    Result signOnChecked(const QString& numberText, const QString& passwordText);
    static void logSignOn(const QString& number, const Result& result);
    LookUp runLookUp(const QString& number);
    LookUp keptLookUp(const QString& number) const;
    Result check(const Operator& op, const QString& passwordText);
    Result checkKept(const QString& number, const QString& passwordText);
    static Result shiftRule(const Operator& op, const QString& holder);
    // Name of the operator who took over at the latest handover; empty when nobody did.
    QString shiftHolder();
    // Keeps what the server said of the operator just read for the next offline sign-on.
    void keep(const LookUp& read, const QString& number);
    bool offlineAnswers(const DbError& error) const;

    Database& m_db;
    OperatorCache* m_cache;
    LookUp m_last;
};
