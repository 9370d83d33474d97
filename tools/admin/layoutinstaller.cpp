/*
 * Lays out the program folder. run makes the folders, then installs the catalogue, the template,
 * the demo set and the pictures in that order, and the && chain stops at the first step that
 * fails, leaving earlier steps' files in place. The template and demo set are compared with a
 * reference database that reference builds once in a temporary folder and caches in `m_reference`:
 * the template by its whole contents, the demo set by its schema only. Each step logs "kept" or
 * "made" for its file.
 */
#include "layoutinstaller.h"

#include "accountsets/catalogue.h"
#include "businessdbbuilder.h"
#include "data/database.h"
#include "data/dberror.h"
#include "loginpictures.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Both the demo set's folder name and its code in the catalogue.
const QString kDemoCode = QStringLiteral("ZT001");

// The tables, indexes and their SQL as SQLite keeps them.
QStringList schemaOf(Database& db) {
    // Sorting by type and then name makes two databases with the same objects give equal lists
    // whatever order they were created in.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                       "ORDER BY type, name"));
    QStringList lines;
    while (q.next()) {
        lines << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() +
                     QLatin1Char(' ') + q.value(2).toString();
    }
    return lines;
}

// The schema and every row, for a database as small as the template.
QStringList contentsOf(Database& db) {
    // Each row becomes "table|v1|v2..." and a table's rows are sorted, so equal contents compare
    // equal whatever the row order.
    QStringList lines = schemaOf(db);
    QSqlQuery tables =
        db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                               "LIKE 'sqlite_%' ORDER BY name"));
    QStringList names;
    while (tables.next()) {
        names << tables.value(0).toString();
    }
    for (const QString& table : names) {
        QStringList rows;
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT * FROM ") + SqlDialect::quoteIdentifier(table));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                values << q.value(i).toString();
            }
            rows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
        std::sort(rows.begin(), rows.end());
        lines += rows;
    }
    return lines;
}

// `reader` is schemaOf or contentsOf. An open failure keeps the message openSqlite wrote; a
// DbError while reading becomes the message.
std::optional<QStringList> readFile(const QString& file, QStringList (*reader)(Database&),
                                    QString* error) {
    std::unique_ptr<Database> db = Database::openSqlite(file, error);
    if (!db) {
        return std::nullopt;
    }
    try {
        return reader(*db);
    } catch (const DbError& e) {
        *error = e.message();
        return std::nullopt;
    }
}

}  // namespace

LayoutInstaller::LayoutInstaller(const QString& folder, bool force, QTextStream& log)
    : m_root(QDir(folder).absolutePath() + QLatin1Char('/')), m_force(force), m_log(log) {}

bool LayoutInstaller::run(QString* error) {
    for (const QString& sub :
         {QString(), QStringLiteral("sourcedata"), kDemoCode, QStringLiteral("image")}) {
        if (!QDir().mkpath(m_root + sub)) {
            *error = QStringLiteral("cannot create the folder %1").arg(m_root + sub);
            return false;
        }
    }
    return installCatalogue(error) && installTemplate(error) && installDemoSet(error) &&
           installPictures(error);
}

bool LayoutInstaller::installCatalogue(QString* error) {
    const QString file = m_root + QStringLiteral("myztdb.mdb");
    if (QFile::exists(file) && !m_force) {
        m_log << "kept " << file << Qt::endl;
        return true;
    }
    // Reached when the file is absent or `force` is set; the old catalogue and its companions are
    // removed before a new one is created.
    if (!BusinessDbBuilder::removeSqliteFile(file, error)) {
        return false;
    }
    std::unique_ptr<Catalogue> catalogue = Catalogue::create(file, error);
    if (!catalogue) {
        return false;
    }
    AccountSetRow demo;
    demo.ztcode = kDemoCode;
    demo.ztname = QStringLiteral("演示账套");
    // An absolute path to the demo folder, with a trailing slash.
    demo.ztadpath = m_root + kDemoCode + QLatin1Char('/');
    demo.ztcompany = QStringLiteral("演示商贸有限公司");
    demo.zttel = QStringLiteral("0755-12345678");
    demo.ztfax = QStringLiteral("0755-12345679");
    demo.ztaddress = QStringLiteral("演示市中心路1号");
    try {
        catalogue->insert(demo);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    m_log << "made " << file << Qt::endl;
    return true;
}

QString LayoutInstaller::reference(QString* error) {
    // Built on first use only; a failed build leaves `m_reference` empty, so a later call tries
    // again. `demo` stays false, so the reference holds the schema and template rows alone. It
    // lives in `m_scratch`, which QTemporaryDir removes with the installer.
    if (m_reference.isEmpty()) {
        const QString file = m_scratch.filePath(QStringLiteral("SMDT.db"));
        BusinessDbBuilder::Options options;
        options.warn = [this](const QString& text) { m_log << text << Qt::endl; };
        if (!BusinessDbBuilder::buildSqlite(file, options, error)) {
            return {};
        }
        m_reference = file;
    }
    return m_reference;
}

bool LayoutInstaller::installTemplate(QString* error) {
    const QString file = m_root + QStringLiteral("sourcedata/SMDT.db");
    // Made even when no file is installed, because the template is copied from it.
    const QString fresh = reference(error);
    if (fresh.isEmpty()) {
        return false;
    }
    if (QFile::exists(file) && !m_force) {
        const auto installed = readFile(file, contentsOf, error);
        const auto wanted = readFile(fresh, contentsOf, error);
        if (!installed || !wanted) {
            return false;
        }
        // Equal contents keep the file; any difference in schema or template rows replaces it even
        // without `force`.
        if (*installed == *wanted) {
            m_log << "kept " << file << Qt::endl;
            return true;
        }
    }
    // QFile::copy does not overwrite an existing target, so the old file and its companions are
    // removed first.
    if (!BusinessDbBuilder::removeSqliteFile(file, error)) {
        return false;
    }
    if (!QFile::copy(fresh, file)) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    m_log << "made " << file << Qt::endl;
    return true;
}

bool LayoutInstaller::installDemoSet(QString* error) {
    const QString file = m_root + kDemoCode + QStringLiteral("/SMDT.db");
    if (QFile::exists(file) && !m_force) {
        // Without `force` the reference is needed only for the schema comparison.
        const QString fresh = reference(error);
        if (fresh.isEmpty()) {
            return false;
        }
        const auto installed = readFile(file, schemaOf, error);
        const auto wanted = readFile(fresh, schemaOf, error);
        if (!installed || !wanted) {
            return false;
        }
        // The demo set holds the shop's sales: never replaced behind the user's back.
        m_log << "kept " << file;
        if (*installed != *wanted) {
            m_log << " (built from an older schema; install-layout --force rebuilds it and "
                     "drops its sales)";
        }
        m_log << Qt::endl;
        return true;
    }
    BusinessDbBuilder::Options options;
    // Reached when the file is absent or `force` is set; `force` lets buildSqlite replace an
    // existing file. The demo set is built on its own rather than copied, since it holds the demo
    // shop.
    options.demo = true;
    options.force = true;
    options.warn = [this](const QString& text) { m_log << text << Qt::endl; };
    if (!BusinessDbBuilder::buildSqlite(file, options, error)) {
        return false;
    }
    m_log << "made " << file << Qt::endl;
    return true;
}

bool LayoutInstaller::installPictures(QString* error) {
    for (const QString& name : LoginPictures::fileNames()) {
        const QString file = m_root + QStringLiteral("image/") + name;
        // A picture is drawn only when missing or when `force` is set; draw picks the picture by
        // file name.
        if (QFile::exists(file) && !m_force) {
            continue;
        }
        // JPEG quality 92; an unknown name gives a null image from draw, and saving it fails here.
        if (!LoginPictures::draw(name).save(file, "JPG", 92)) {
            *error = QStringLiteral("cannot write %1").arg(file);
            return false;
        }
        m_log << "made " << file << Qt::endl;
    }
    return true;
}
