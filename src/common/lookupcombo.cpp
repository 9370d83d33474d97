/*
 * Maps a look-up kind to a fixed select statement and appends the first column of each returned
 * row to the caller's list.
 */
#include "common/lookupcombo.h"

#include "data/database.h"

#include <QSqlQuery>

namespace {

QString lookupStatement(int kind) {
    switch (kind) {
        case 0:
        case 3:
            return QStringLiteral("select 货位名称 from 货位 order by 货位名称");
        case 1:
            return QStringLiteral("select 业务员姓名 from 业务员 order by 业务员姓名");
        case 2:
            return QStringLiteral("select 科目名称 from 银行账户");
        // An unknown kind gives an empty statement, which FillLookupCombo takes to mean there is
        // nothing to run.
        default:
            return QString();
    }
}

}  // namespace

void FillLookupCombo(int kind, QStringList& items, Database& db) {
    const QString sql = lookupStatement(kind);
    if (sql.isEmpty()) {
        return;
    }
    QSqlQuery query = db.exec(sql);
    while (query.next()) {
        items.append(query.value(0).toString());
    }
}
