#include "operators/signon.h"

#include "data/database.h"
#include "data/dberror.h"
#include "platform/eventlog.h"

#include <QSqlQuery>

SignOn::SignOn(Database& db) : m_db(db) {}

QStringList SignOn::operatorNumbers() {
    QSqlQuery query = m_db.exec(QStringLiteral("select 工号 from 权限密码"));
    QStringList numbers;
    while (query.next()) {
        numbers << query.value(0).toString();
    }
    return numbers;
}

SignOn::LookUp SignOn::lookUp(const QString& numberText) {
    const QString number = numberText.trimmed();
    if (!number.isEmpty()) {
        m_last = runLookUp(number);
    }
    return m_last;
}

SignOn::LookUp SignOn::runLookUp(const QString& number) {
    QSqlQuery query =
        m_db.exec(QStringLiteral("Select 工号,姓名,密码 From 权限密码 Where 工号=?"), {number});
    LookUp result;
    if (!query.next()) {
        result.outcome = LookUpOutcome::NotFound;
        result.message = notFoundText();
        return result;
    }
    result.outcome = LookUpOutcome::Found;
    result.found = {query.value(0).toString(), query.value(1).toString(),
                    query.value(2).toString()};
    return result;
}

SignOn::Result SignOn::signOn(const QString& numberText, const QString& passwordText) {
    const Result result = signOnChecked(numberText, passwordText);
    logSignOn(numberText.trimmed(), result);
    return result;
}

// The number and the outcome; the password typed never reaches the log, right or wrong.
void SignOn::logSignOn(const QString& number, const Result& result) {
    QString reason;
    switch (result.outcome) {
        case Outcome::Accepted:
            eventlog::info(QStringLiteral("operator"),
                           QStringLiteral("sign-on %1 %2").arg(number, result.signedOn.name));
            return;
        case Outcome::EmptyNumber:
            reason = QStringLiteral("no operator number");
            break;
        case Outcome::WrongPassword:
            reason = QStringLiteral("wrong password");
            break;
        case Outcome::ShiftRefused:
            reason = QStringLiteral("shift not handed over");
            break;
        case Outcome::NotFound:
            reason = QStringLiteral("no such operator");
            break;
        case Outcome::DatabaseError:
            reason = QStringLiteral("database error");
            break;
    }
    eventlog::info(QStringLiteral("operator"),
                   QStringLiteral("sign-on refused (%1): operator %2").arg(reason, number));
}

SignOn::Result SignOn::signOnChecked(const QString& numberText, const QString& passwordText) {
    const QString number = numberText.trimmed();
    if (number.isEmpty()) {
        return {Outcome::EmptyNumber, emptyNumberText(), {}};
    }
    try {
        // The number in the box decides who signs on, whatever was looked up before.
        m_last = runLookUp(number);
        if (m_last.outcome != LookUpOutcome::Found) {
            return {Outcome::NotFound, notFoundText(), {}};
        }
        return check(m_last.found, passwordText);
    } catch (const DbError&) {
        return {Outcome::DatabaseError, QString(), {}};
    }
}

SignOn::Result SignOn::check(const Operator& op, const QString& passwordText) {
    if (passwordText.trimmed() != op.password.trimmed()) {
        return {Outcome::WrongPassword, wrongPasswordText(), {}};
    }
    const QString holder = shiftHolder();
    if (!holder.trimmed().isEmpty() && holder.trimmed() != op.name.trimmed()) {
        return {Outcome::ShiftRefused, shiftRefusedText(holder), {}};
    }
    return {Outcome::Accepted, QString(), op};
}

QString SignOn::shiftHolder() {
    QSqlQuery query =
        m_db.exec(QStringLiteral("select jeb_option from jiaoban_tab where jb_datetime is not null "
                                 "order by jb_datetime desc"));
    return query.next() ? query.value(0).toString() : QString();
}

QString SignOn::emptyNumberText() {
    return QStringLiteral("请选择一个工号");
}

QString SignOn::wrongPasswordText() {
    return QStringLiteral("对不起密码错误!不能登入");
}

QString SignOn::notFoundText() {
    return QStringLiteral("对不起，此工号不存在!");
}

QString SignOn::shiftRefusedText(const QString& successor) {
    return QStringLiteral("上一个用户：") + successor +
           QStringLiteral(" 还没有 [交班] ，你暂时不能进入POS销售,请用 ") + successor +
           QStringLiteral(" 账户进入[交班]后再进入销售!");
}
