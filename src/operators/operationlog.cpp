#include "operators/operationlog.h"

#include "data/database.h"
#include "data/sqldialect.h"

#include <QSysInfo>

void WriteOperationLog(Database& db, const QString& computerName, const QString& operatorName,
                       const QString& operatorNo, const QString& content, const QString& nature,
                       const QDateTime& now) {
    // 日期 may be a date column (PostgreSQL): the dialect says how a bound text enters one.
    db.exec(QStringLiteral("insert into 日志(日期,时间,操作电脑名,操作员,操作内容,性质,工号)"
                           "values(%1,?,?,?,?,?,?)")
                .arg(db.dialect().dateParam()),
            {now.date().toString(QStringLiteral("yyyy-MM-dd")),
             now.time().toString(QStringLiteral("hh:mm:ss")), computerName.trimmed(), operatorName,
             content, nature, operatorNo});
}

QString computerName() {
    return QSysInfo::machineHostName().trimmed();
}
