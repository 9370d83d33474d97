#include "data/keysetquery.h"

#include "data/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString placeholder(const Database& db, const SortKey& key) {
    return key.numeric ? db.dialect().numericParam() : QStringLiteral("?");
}

QVariant boundKey(const SortKey& key, const QVariant& value) {
    // A number read back from PostgreSQL binds as its text, cast to numeric in the statement,
    // so the comparison is exact.
    return key.numeric ? QVariant(value.toString()) : value;
}

// (k1 > ? OR (k1 = ? AND (k2 > ? OR (k2 = ? AND k3 > ?)))) for the keys from `index` on.
QString chain(const Database& db, const QList<SortKey>& keys, const QVariantList& after,
              qsizetype index, const QString& op, QVariantList& params) {
    const SortKey& key = keys.at(index);
    const QString mark = placeholder(db, key);
    const QVariant value = boundKey(key, after.at(index));
    const QString beyond = key.expression + op + mark;
    params << value;
    if (index + 1 == keys.size()) {
        return beyond;
    }
    params << value;
    return QStringLiteral("(%1 OR (%2=%3 AND %4))")
        .arg(beyond, key.expression, mark, chain(db, keys, after, index + 1, op, params));
}

}  // namespace

QList<KeysetQuery::Part> KeysetQuery::parts() const {
    QList<SortKey> all{order};
    all << ties;
    if (!order.nullable) {
        return {Part{QString(), all}};
    }
    const Part nulls{order.expression + QStringLiteral(" IS NULL"), ties};
    const Part values{order.expression + QStringLiteral(" IS NOT NULL"), all};
    return descending ? QList<Part>{values, nulls} : QList<Part>{nulls, values};
}

QString KeysetQuery::pageStatement(Database& db, const Part& part, const QVariantList& after,
                                   int limit, QVariantList& params) const {
    QStringList conditions;
    if (!where.isEmpty()) {
        conditions << QLatin1Char('(') + where + QLatin1Char(')');
        params << this->params;
    }
    if (!part.condition.isEmpty()) {
        conditions << part.condition;
    }
    if (!after.isEmpty()) {
        const QString op = descending ? QStringLiteral("<") : QStringLiteral(">");
        const SortKey& first = part.keys.first();
        if (part.keys.size() > 1) {
            // The leading key alone bounds the index range; the chain picks the rows after.
            conditions << first.expression + op + QLatin1Char('=') + placeholder(db, first);
            params << boundKey(first, after.first());
        }
        conditions << chain(db, part.keys, after, 0, op, params);
    }
    QStringList keyColumns;
    QStringList orderBy;
    for (const SortKey& key : part.keys) {
        keyColumns << key.expression;
        orderBy << key.expression + (descending ? QStringLiteral(" DESC") : QString());
    }
    QString sql = QStringLiteral("select %1, %2 from %3").arg(select, keyColumns.join(u','), from);
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    }
    return sql + QStringLiteral(" order by %1 limit %2").arg(orderBy.join(u',')).arg(limit);
}

QList<QVariantList> KeysetQuery::fetch(Database& db, Position& position, int limit) const {
    const QList<Part> all = parts();
    Position next = position;
    QList<QVariantList> rows;
    while (!next.atEnd && rows.size() < limit) {
        const Part& part = all.at(next.part);
        QVariantList params;
        const int wanted = limit - int(rows.size());
        QSqlQuery query = db.exec(pageStatement(db, part, next.after, wanted, params), params);
        const int keyCount = int(part.keys.size());
        int read = 0;
        while (query.next()) {
            const int columns = query.record().count();
            QVariantList row;
            row.reserve(columns - keyCount);
            for (int column = 0; column < columns - keyCount; ++column) {
                row << query.value(column);
            }
            next.after.clear();
            for (int column = columns - keyCount; column < columns; ++column) {
                next.after << query.value(column);
            }
            rows << row;
            ++read;
        }
        if (read < wanted) {
            ++next.part;
            next.after.clear();
            next.atEnd = next.part >= all.size();
        }
    }
    position = next;
    return rows;
}

qint64 KeysetQuery::count(Database& db) const {
    QString sql = QStringLiteral("select count(*) from ") + from;
    if (!where.isEmpty()) {
        sql += QStringLiteral(" where ") + where;
    }
    return db.scalar(sql, params).value_or(0).toLongLong();
}
