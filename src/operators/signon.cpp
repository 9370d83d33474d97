/*
 * Decides whether an operator may sign on, reading 权限密码 and jiaoban_tab through Database. If the
 * server cannot be reached and an OperatorCache was given, it answers from that cache instead.
 * signOn() runs signOnChecked(), which looks the number up, checks the password, then applies the
 * shift rule; the result is logged. Each online read also refreshes or drops the cached entry
 * through keep(). m_last is shared by lookUp() and signOn(), so an empty number box answers with
 * whichever number either of them read last.
 */
#include "operators/signon.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/serverunreachable.h"
#include "operators/operatorcache.h"
#include "operators/rights.h"
#include "platform/eventlog.h"

#include <QSqlQuery>

SignOn::SignOn(Database& db, OperatorCache* cache) : m_db(db), m_cache(cache) {}

// Only an unreachable server with a cache present falls back. Any other DbError is rethrown, or
// ends a sign-on as DatabaseError.
bool SignOn::offlineAnswers(const DbError& error) const {
    return m_cache != nullptr && serverUnreachable(error);
}

QStringList SignOn::operatorNumbers() {
    try {
        QSqlQuery query = m_db.exec(QStringLiteral("select 工号 from 权限密码"));
        QStringList numbers;
        while (query.next()) {
            numbers << query.value(0).toString();
        }
        return numbers;
    } catch (const DbError& e) {
        if (!offlineAnswers(e)) {
            throw;
        }
    }
    return m_cache->numbers();
}

SignOn::LookUp SignOn::lookUp(const QString& numberText) {
    const QString number = numberText.trimmed();
    if (number.isEmpty()) {
        // Before any look-up, m_last is the default NoNumber, so nothing is shown.
        return m_last;
    }
    try {
        // m_last changes only when the query succeeds; on an unreachable server it is replaced
        // below by the cached answer.
        m_last = runLookUp(number);
        return m_last;
    } catch (const DbError& e) {
        if (!offlineAnswers(e)) {
            throw;
        }
    }
    m_last = keptLookUp(number);
    return m_last;
}

SignOn::LookUp SignOn::keptLookUp(const QString& number) const {
    const std::optional<OperatorCache::Entry> entry = m_cache->find(number);
    if (!entry) {
        return {LookUpOutcome::NotFound, notKnownOfflineText(), {}};
    }
    // The kept entry holds no password, so offline checks go through passwordMatches() rather than
    // check().
    return {LookUpOutcome::Found, QString(), {entry->no, entry->name, QString()}};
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
    // Only the trimmed number and the result reach the log; the password typed is never passed on.
    logSignOn(numberText.trimmed(), result);
    return result;
}

// The number and the outcome; the password typed never reaches the log, right or wrong.
void SignOn::logSignOn(const QString& number, const Result& result) {
    QString reason;
    switch (result.outcome) {
        case Outcome::Accepted:
            eventlog::info(
                QStringLiteral("operator"),
                QStringLiteral("sign-on %1 %2%3")
                    .arg(number, result.signedOn.name,
                         result.offline ? QStringLiteral(" (server not reached)") : QString()));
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
            reason = result.offline ? QStringLiteral("server not reached, operator not kept")
                                    : QStringLiteral("no such operator");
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
        // Returned before any database access: m_last and the cache stay as they were.
        return {Outcome::EmptyNumber, emptyNumberText(), {}};
    }
    try {
        // The number in the box decides who signs on, whatever was looked up before.
        m_last = runLookUp(number);
        Result result = m_last.outcome == LookUpOutcome::Found
                            ? check(m_last.found, passwordText)
                            : Result{Outcome::NotFound, notFoundText(), {}};
        // Runs only after check() has returned, so a DbError thrown by check() (from shiftHolder)
        // skips keeping. keep() catches its own DbError, so it cannot change the result.
        keep(m_last, number);
        return result;
    } catch (const DbError& e) {
        if (offlineAnswers(e)) {
            return checkKept(number, passwordText);
        }
        // A DatabaseError carries no message, so the screen shows nothing and the attempt ends.
        return {Outcome::DatabaseError, QString(), {}};
    }
}

SignOn::Result SignOn::check(const Operator& op, const QString& passwordText) {
    // Both sides are trimmed, so a stored "abc " accepts a typed "abc".
    if (passwordText.trimmed() != op.password.trimmed()) {
        return {Outcome::WrongPassword, wrongPasswordText(), {}};
    }
    // The password is checked first, so a wrong password never reveals the shift holder's name.
    return shiftRule(op, shiftHolder());
}

SignOn::Result SignOn::shiftRule(const Operator& op, const QString& holder) {
    // An empty holder (no handover yet) admits anyone. Otherwise the names must match after
    // trimming: a holder stored as "x " admits the operator named "x".
    if (!holder.trimmed().isEmpty() && holder.trimmed() != op.name.trimmed()) {
        return {Outcome::ShiftRefused, shiftRefusedText(holder), {}};
    }
    return {Outcome::Accepted, QString(), op};
}

// The steps of check() on what was kept at the last good read.
SignOn::Result SignOn::checkKept(const QString& number, const QString& passwordText) {
    m_last = keptLookUp(number);
    Result result;
    if (m_last.outcome != LookUpOutcome::Found) {
        // Carries the kept look-up's message, which is notKnownOfflineText.
        result = {Outcome::NotFound, m_last.message, {}};
    } else if (!m_cache->passwordMatches(number, passwordText)) {
        result = {Outcome::WrongPassword, wrongPasswordText(), {}};
    } else {
        result = shiftRule(m_last.found, m_cache->shiftHolder());
    }
    // Set on every branch, so the log tells an offline refusal from an online one.
    result.offline = true;
    return result;
}

// Reads what an offline sign-on needs besides the row: the rights and the shift's holder. A
// failure here (a right column the database lacks, the line lost just now) only leaves the
// kept entry as it was.
void SignOn::keep(const LookUp& read, const QString& number) {
    if (m_cache == nullptr) {
        return;
    }
    if (read.outcome != LookUpOutcome::Found) {
        // The server no longer has this number, so its entry is dropped and it cannot sign on
        // offline later.
        m_cache->forget(number);
        return;
    }
    try {
        OperatorCache::Entry entry{read.found.no, read.found.name, {}};
        // A DbError on any right abandons the whole refresh: remember() is not reached and the
        // previous entry stays.
        for (const QString& right : OperatorCache::cachedRights()) {
            if (CheckRight(m_db, read.found.no, right)) {
                entry.rights << right;
            }
        }
        m_cache->remember(entry, read.found.password, shiftHolder());
    } catch (const DbError& e) {
        eventlog::error(QStringLiteral("operator"),
                        QStringLiteral("operator %1 not kept for offline sign-on: %2")
                            .arg(number, e.engineText()));
    }
}

QString SignOn::shiftHolder() {
    // The first row of the descending order is the latest handover; rows without a time are
    // excluded.
    QSqlQuery query =
        m_db.exec(QStringLiteral("select jeb_option from jiaoban_tab where jb_datetime is not null "
                                 "order by jb_datetime desc"));
    // No handover rows gives an empty holder, which the shift rule treats as no restriction.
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

QString SignOn::notKnownOfflineText() {
    return QStringLiteral("无法连接数据库服务器，此工号没有在本机联网登录过，不能离线登录!");
}

QString SignOn::shiftRefusedText(const QString& successor) {
    return QStringLiteral("上一个用户：") + successor +
           QStringLiteral(" 还没有 [交班] ，你暂时不能进入POS销售,请用 ") + successor +
           QStringLiteral(" 账户进入[交班]后再进入销售!");
}
