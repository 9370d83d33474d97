#pragma once

#include <QDateTime>
#include <QString>

class Database;

// One row of the operation log 日志: 日期 yyyy-MM-dd and 时间 hh:mm:ss of `now`, the computer
// name trimmed, and the operator's name, the content, the nature (every front-desk caller
// passes "重要") and the operator's number as given. Database errors propagate (DbError).
void WriteOperationLog(Database& db, const QString& computerName, const QString& operatorName,
                       const QString& operatorNo, const QString& content, const QString& nature,
                       const QDateTime& now);

// The name of this computer as the system reports it, trimmed.
QString computerName();
