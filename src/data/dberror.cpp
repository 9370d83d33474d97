#include "data/dberror.h"

#include <QList>
#include <QStringView>

namespace {

// The engine's own sentence, without what follows it: the statement the data layer adds for
// the log, and PostgreSQL's quote of it ("LINE 1: ...", which shows the values the driver put
// into the statement). A cashier has no use for statement text.
QString primaryLine(const QString& engineText) {
    for (const QStringView line : QStringView(engineText).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty()) {
            return line.trimmed().toString();
        }
    }
    return engineText.trimmed();
}

}  // namespace

DbError::DbError(const QString& engineText, Kind kind)
    : CoreError(messageFor(kind, engineText)), m_kind(kind), m_engineText(engineText) {}

// A full disk, a refused password and a missing database are the server's state, not the
// operation's: it may well succeed once they are put right.
bool DbError::mayRetry() const {
    return m_kind != Kind::Refused && m_kind != Kind::CommitUnknown;
}

QString DbError::messageFor(Kind kind, const QString& engineText) {
    switch (kind) {
        case Kind::Busy:
            return QStringLiteral(
                "数据库正忙：另一台收银机或程序正在写入。本次操作已撤销，"
                "没有写入任何内容，请稍后再试。");
        case Kind::Conflict:
            return QStringLiteral(
                "与另一台收银机的操作冲突。本次操作已撤销，没有写入任何内容，"
                "请再试一次。");
        case Kind::ConnectionLost:
            return QStringLiteral(
                "与数据库的连接已断开。本次操作已撤销，没有写入任何内容，"
                "请再试一次（将自动重新连接）。");
        case Kind::CommitUnknown:
            return QStringLiteral(
                "提交时与数据库的连接断开，无法确定本次操作是否已保存。"
                "请先查看单据，再决定是否重做。");
        case Kind::DiskFull:
            return QStringLiteral(
                "数据库所在的磁盘已满。本次操作已撤销，没有写入任何内容，"
                "请腾出磁盘空间后再试。");
        case Kind::PasswordRefused:
        case Kind::DatabaseMissing:
            return openFailureReason(kind) + QStringLiteral("本次操作已撤销，没有写入任何内容。");
        case Kind::Refused:
            break;
    }
    return primaryLine(engineText);
}

QString DbError::openFailureReason(Kind kind) {
    switch (kind) {
        case Kind::ConnectionLost:
            return QStringLiteral("连接不上数据库服务器：请检查服务器是否开着、网络是否通畅。");
        case Kind::PasswordRefused:
            return QStringLiteral("数据库服务器拒绝了本机设置的数据库用户名或密码。");
        case Kind::DatabaseMissing:
            return QStringLiteral("找不到账套的数据库。");
        default:
            return QString();
    }
}
