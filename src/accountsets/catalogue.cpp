/*
 * Wraps one SQLite connection to the zhangtao table and maps each row to AccountSetRow by column
 * name. open refuses a file without the table, and create makes the table when it is absent.
 * Writes key on ztcode, bind their values as parameters and leave autoid to the database.
 */
#include "accountsets/catalogue.h"

#include "data/database.h"

#include <QSqlQuery>

namespace {

// Shared by rows and findByCode, so readRow finds every column it looks up by name.
const char* const kColumns = "autoid,ztcode,ztname,ztadpath,ztcompany,zttel,ztfax,ztaddress";

// Reads by name, so the order in kColumns does not matter; a NULL autoid reads as 0.
AccountSetRow readRow(const QSqlQuery& q) {
    AccountSetRow row;
    row.autoid = q.value(QStringLiteral("autoid")).toLongLong();
    row.ztcode = q.value(QStringLiteral("ztcode")).toString();
    row.ztname = q.value(QStringLiteral("ztname")).toString();
    row.ztadpath = q.value(QStringLiteral("ztadpath")).toString();
    row.ztcompany = q.value(QStringLiteral("ztcompany")).toString();
    row.zttel = q.value(QStringLiteral("zttel")).toString();
    row.ztfax = q.value(QStringLiteral("ztfax")).toString();
    row.ztaddress = q.value(QStringLiteral("ztaddress")).toString();
    return row;
}

}  // namespace

Catalogue::Catalogue(std::unique_ptr<Database> db) : m_db(std::move(db)) {}

Catalogue::~Catalogue() = default;

std::unique_ptr<Catalogue> Catalogue::open(const QString& file, QString* error) {
    std::unique_ptr<Database> db = Database::openSqlite(file, error);
    if (!db) {
        return nullptr;
    }
    // error is written without a null check here, so callers must pass one.
    if (!db->hasTable(QStringLiteral("zhangtao"))) {
        *error = QStringLiteral("the catalogue has no table zhangtao");
        return nullptr;
    }
    return std::unique_ptr<Catalogue>(new Catalogue(std::move(db)));
}

std::unique_ptr<Catalogue> Catalogue::create(const QString& file, QString* error) {
    std::unique_ptr<Database> db = Database::createSqlite(file, error);
    if (!db) {
        return nullptr;
    }
    // AUTOINCREMENT keeps autoid rising past deleted rows, as the catalogue's readers expect.
    db->exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS zhangtao (autoid INTEGER PRIMARY KEY AUTOINCREMENT, "
        "ztcode TEXT, ztname TEXT, ztadpath TEXT, ztcompany TEXT, zttel TEXT, ztfax TEXT, "
        "ztaddress TEXT)"));
    return std::unique_ptr<Catalogue>(new Catalogue(std::move(db)));
}

QList<AccountSetRow> Catalogue::rows(bool orderedByCode) const {
    QString sql = QStringLiteral("select %1 from zhangtao").arg(QLatin1String(kColumns));
    if (orderedByCode) {
        // ztcode is TEXT, so the order is textual: ZT0010 sorts before ZT002.
        sql += QStringLiteral(" order by ztcode");
    }
    QSqlQuery q = m_db->exec(sql);
    QList<AccountSetRow> result;
    while (q.next()) {
        result << readRow(q);
    }
    return result;
}

std::optional<AccountSetRow> Catalogue::findByCode(const QString& ztcode) const {
    QSqlQuery q = m_db->exec(
        QStringLiteral("select %1 from zhangtao where ztcode=?").arg(QLatin1String(kColumns)),
        {ztcode});
    // When several rows share a code, only the first one the query returns is used.
    if (!q.next()) {
        return std::nullopt;
    }
    return readRow(q);
}

bool Catalogue::nameExists(const QString& ztname) const {
    return m_db->exists(QStringLiteral("select autoid from zhangtao where ztname=?"), {ztname});
}

std::optional<qint64> Catalogue::highestAutoid() const {
    // Sorted descending so the first value is the highest. Once the newest row is deleted, its
    // autoid no longer counts here, although AUTOINCREMENT keeps insert from reusing it.
    const auto value =
        m_db->scalar(QStringLiteral("select autoid from zhangtao order by autoid desc"));
    if (!value) {
        return std::nullopt;
    }
    return value->toLongLong();
}

void Catalogue::insert(const AccountSetRow& row) {
    m_db->exec(
        QStringLiteral("insert into zhangtao(ztcode,ztname,ztadpath,ztcompany,zttel,ztfax,"
                       "ztaddress) values(?,?,?,?,?,?,?)"),
        {row.ztcode, row.ztname, row.ztadpath, row.ztcompany, row.zttel, row.ztfax, row.ztaddress});
}

// Every row with this code is changed; a code with no row changes nothing.
void Catalogue::updateDescription(const QString& ztcode, const AccountSetRow& values) {
    m_db->exec(
        QStringLiteral("update zhangtao set ztname=?,ztcompany=?,zttel=?,ztfax=?,"
                       "ztaddress=? where ztcode=?"),
        {values.ztname, values.ztcompany, values.zttel, values.ztfax, values.ztaddress, ztcode});
}

void Catalogue::remove(const QString& ztcode) {
    m_db->exec(QStringLiteral("delete from zhangtao where ztcode=?"), {ztcode});
}
