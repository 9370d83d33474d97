/*
 * Writes one row of the operation log table through the database's row builder, and reports this
 * computer's host name.
 */
#include "operators/operationlog.h"

#include "data/database.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"
#include "data/tablerow.h"

#include <QSysInfo>

// Only the operator's name, the content, the nature and the number pass through stored::text; the
// computer name is only trimmed. Date and time both come from one `now`, so the two columns agree.
void WriteOperationLog(Database& db, const QString& computerName, const QString& operatorName,
                       const QString& operatorNo, const QString& content, const QString& nature,
                       const QDateTime& now) {
    // 日期 may be a date column (PostgreSQL): the dialect says how a bound text enters one.
    db.insert(TableRow(QStringLiteral("日志"))
                  .set(QStringLiteral("日期"), now.date().toString(QStringLiteral("yyyy-MM-dd")),
                       db.dialect().dateParam())
                  .set(QStringLiteral("时间"), now.time().toString(QStringLiteral("hh:mm:ss")))
                  .set(QStringLiteral("操作电脑名"), computerName.trimmed())
                  .set(QStringLiteral("操作员"), stored::text(operatorName))
                  .set(QStringLiteral("操作内容"), stored::text(content))
                  .set(QStringLiteral("性质"), stored::text(nature))
                  .set(QStringLiteral("工号"), stored::text(operatorNo)));
}

// The host name Qt reports, trimmed the same way WriteOperationLog trims the name it stores.
QString computerName() {
    return QSysInfo::machineHostName().trimmed();
}
