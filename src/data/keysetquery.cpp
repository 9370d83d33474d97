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

QList<SortKey> KeysetQuery::allKeys() const {
    QList<SortKey> all{order};
    all << ties;
    return all;
}

QList<KeysetQuery::Part> KeysetQuery::parts() const {
    const QList<SortKey> all = allKeys();
    if (!order.nullable) {
        return {Part{QString(), all}};
    }
    const Part nulls{order.expression + QStringLiteral(" IS NULL"), ties};
    const Part values{order.expression + QStringLiteral(" IS NOT NULL"), all};
    return descending ? QList<Part>{values, nulls} : QList<Part>{nulls, values};
}

namespace {

// WHERE and ORDER BY of a page: the part's condition, the keys after the last row read.
QString pageTail(const Database& db, const QString& partCondition, const QList<SortKey>& keys,
                 const QVariantList& after, bool descending, int limit, QStringList conditions,
                 QVariantList& params) {
    if (!partCondition.isEmpty()) {
        conditions << partCondition;
    }
    if (!after.isEmpty()) {
        const QString op = descending ? QStringLiteral("<") : QStringLiteral(">");
        const SortKey& first = keys.first();
        if (keys.size() > 1) {
            // The leading key alone bounds the index range; the chain picks the rows after.
            conditions << first.expression + op + QLatin1Char('=') + placeholder(db, first);
            params << boundKey(first, after.first());
        }
        conditions << chain(db, keys, after, 0, op, params);
    }
    QStringList orderBy;
    for (const SortKey& key : keys) {
        orderBy << key.expression + (descending ? QStringLiteral(" DESC") : QString());
    }
    QString sql;
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    }
    return sql + QStringLiteral(" order by %1 limit %2").arg(orderBy.join(u',')).arg(limit);
}

QString keyAlias(qsizetype index) {
    return QStringLiteral("fd_k%1").arg(index);
}

}  // namespace

QString KeysetQuery::pageStatement(Database& db, const Part& part, const QVariantList& after,
                                   int limit, QVariantList& params) const {
    if (filterFirst) {
        return filteredPageStatement(db, part, after, limit, params);
    }
    QStringList conditions;
    if (!where.isEmpty()) {
        conditions << QLatin1Char('(') + where + QLatin1Char(')');
        params << this->params;
    }
    QStringList keyColumns;
    for (const SortKey& key : part.keys) {
        keyColumns << key.expression;
    }
    return QStringLiteral("select %1, %2 from %3").arg(select, keyColumns.join(u','), from) +
           pageTail(db, part.condition, part.keys, after, descending, limit, conditions, params);
}

QString KeysetQuery::filteredPageStatement(Database& db, const Part& part,
                                           const QVariantList& after, int limit,
                                           QVariantList& params) const {
    // Every key is read under a name of its own; a part's keys are the last of them (the part
    // of NULL leading keys leaves out the first), so each row ends with the part's keys.
    const QList<SortKey> all = allKeys();
    QStringList keyColumns;
    QList<SortKey> named;
    QString partCondition = part.condition;
    for (qsizetype i = 0; i < all.size(); ++i) {
        keyColumns << all.at(i).expression + QStringLiteral(" AS ") + keyAlias(i);
        named << SortKey{keyAlias(i), all.at(i).nullable, all.at(i).numeric};
        partCondition.replace(all.at(i).expression, keyAlias(i));
    }
    QString sql = QStringLiteral("with fd_rows as materialized (select %1, %2 from %3")
                      .arg(select, keyColumns.join(u','), from);
    if (!where.isEmpty()) {
        sql += QStringLiteral(" where ") + where;
        params << this->params;
    }
    const QList<SortKey> partKeys = named.mid(all.size() - part.keys.size());
    return sql + QStringLiteral(") select * from fd_rows") +
           pageTail(db, partCondition, partKeys, after, descending, limit, {}, params);
}

QList<QVariantList> KeysetQuery::fetch(Database& db, Position& position, int limit) const {
    const QList<Part> all = parts();
    Position next = position;
    QList<QVariantList> rows;
    while (!next.atEnd && rows.size() < limit) {
        const Part& part = all.at(next.part);
        QVariantList params = selectParams;
        const int wanted = limit - int(rows.size());
        QSqlQuery query = db.exec(pageStatement(db, part, next.after, wanted, params), params);
        const int keyCount = int(part.keys.size());
        // Every key trails the row when the condition's rows are read first.
        const int trailing = filterFirst ? int(allKeys().size()) : keyCount;
        int read = 0;
        // Asked once: a driver builds the whole record anew at every call (PostgreSQL's took
        // more than half the time of reading half a million products).
        int columns = -1;
        while (query.next()) {
            if (columns < 0) {
                columns = query.record().count();
            }
            QVariantList row;
            row.reserve(columns - trailing);
            for (int column = 0; column < columns - trailing; ++column) {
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
