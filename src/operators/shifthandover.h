#pragma once

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The shift handover: what the signed-on operator has taken since the last handover, and the
// row of jiaoban_tab that hands the till to the next operator. From that row on only the
// successor may sign on (SignOn's shift rule).
//
// The amounts travel as the texts the screen shows. They are read strictly and bound as
// numbers; a text that does not read as a number is refused at commit, never stored.
class ShiftHandover {
public:
    // One approved front-desk sale of the operator in this shift, as the document list shows it.
    struct Document {
        QString time;    // 时间, yyyy-MM-dd hh:mm:ss
        QString number;  // 单号
        QString total;   // 金额合计, shortest general form
    };

    // What the screen shows when it opens.
    struct Opening {
        QString handoverTime;   // yyyy-MM-dd hh:mm:ss
        QString shiftStart;     // the latest handover's time, or 1899-01-01 00:00:00
        QString takings;        // 收款金额: sum of the documents' line amounts, "0" when none
        QString previousFloat;  // 备用金额: the float the latest handover left, "0" when none
        QStringList successors;
        QList<Document> documents;
    };

    // What the operator filled in, as the screen holds it.
    struct Entry {
        QString handoverTime;
        QString operatorName;   // 交班人
        QString successor;      // 接班人
        QString takings;        // 收款金额
        QString cash;           // 交班金额, typed
        QString remark;         // 备注, stored as typed
        QString newFloat;       // 接班备用金, typed
        QString previousFloat;  // 备用金额
    };

    enum class Outcome {
        Stored,
        SameOperator,   // "交接班不能为同一人!"
        NoSuccessor,    // nothing happens
        NotANumber,     // an amount that does not read as a number; the message names it
        DatabaseError,  // the row could not be stored; the message says why
    };

    struct Result {
        Outcome outcome = Outcome::DatabaseError;
        QString message;
    };

    explicit ShiftHandover(Database& db);

    // Fills the screen for `operatorName` at `now`. Throws DbError.
    Opening open(const QString& operatorName, const QDateTime& now);

    // 交班金额 - 收款金额 - 备用金额 in the shortest general form; "0" when one of them does not
    // read as a number.
    static QString difference(const QString& cash, const QString& takings,
                              const QString& previousFloat);

    // Stores the handover in one transaction. The difference is computed from the amounts
    // stored beside it, so the row always agrees with itself.
    Result commit(const Entry& entry);

    // The key filter of the two amount boxes: digits, one decimal point, Backspace, the delete
    // character and Enter. `current` is the box's text before the key.
    static bool acceptsAmountKey(QChar typed, const QString& current);

    static QString sameOperatorText();
    static QString successText();

private:
    QString shiftStart(QString* previousFloat);
    QString takingsSince(const QString& start, const QString& operatorName);
    QList<Document> documentsSince(const QString& start, const QString& operatorName);
    QStringList operatorNames();

    Database& m_db;
};
