#include "accountsets/accountseteditor.h"

#include "accountsets/accountsetcodes.h"
#include "accountsets/accountsetfolders.h"
#include "accountsets/catalogue.h"
#include "data/dberror.h"
#include "platform/appcontext.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const kDatabaseFile = "SMDT.db";

// A null QString binds as SQL NULL, and NULL equals nothing: an empty name would slip past
// the name check. Every text is stored as a real, possibly empty, string.
QString trimmedText(const QString& text) {
    const QString result = text.trimmed();
    return result.isNull() ? QString(QLatin1String("")) : result;
}

AccountSetRow trimmed(const AccountSetRow& values) {
    AccountSetRow row;
    row.ztname = trimmedText(values.ztname);
    row.ztcompany = trimmedText(values.ztcompany);
    row.zttel = trimmedText(values.zttel);
    row.ztfax = trimmedText(values.ztfax);
    row.ztaddress = trimmedText(values.ztaddress);
    return row;
}

// True when no file of that name is left. A read-only file goes as well: on Linux that is the
// folder's business, not the file's. A folder of that name stays and counts as a failure.
bool removeFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        return QFile::remove(path);
    }
    if (!info.exists()) {
        return true;
    }
    return info.isFile() && QFile::remove(path);
}

// SQLite keeps committed pages in these beside the database file. Left over from an earlier
// database in the same folder, they would be replayed into the fresh copy.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool sameBytes(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size()) {
        return false;
    }
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16)) {
            return false;
        }
    }
    return true;
}

// A database left in a new set's folder may be a live set whose catalogue row is gone: only
// an empty file or an untouched copy of the template (a creation whose catalogue row failed)
// may be replaced. Committed pages still in the write-ahead log count as data as well.
bool holdsData(const QString& target, const QString& templateFile) {
    const QFileInfo database(target);
    if (!database.isFile() || database.size() == 0) {
        return false;
    }
    return QFileInfo(target + QStringLiteral("-wal")).size() > 0 ||
           !sameBytes(target, templateFile);
}

bool removeDatabaseFiles(const QString& target) {
    if (!removeFile(target)) {
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        if (!removeFile(target + QLatin1String(suffix))) {
            return false;
        }
    }
    return true;
}

}  // namespace

AccountSetEditor::AccountSetEditor(Catalogue& catalogue, AppContext& context)
    : m_catalogue(catalogue), m_context(context) {}

QString AccountSetEditor::templateFile(const QString& programFolder) {
    return programFolder + QStringLiteral("sourcedata/") + QLatin1String(kDatabaseFile);
}

AccountSetEditor::Outcome AccountSetEditor::save(const QString& editMode, const QString& editCode,
                                                 const AccountSetRow& values) {
    if (editMode == QLatin1String("1")) {
        return create(values);
    }
    return modify(editCode, values);
}

AccountSetEditor::Outcome AccountSetEditor::create(const AccountSetRow& values) {
    AccountSetRow row = trimmed(values);
    try {
        if (m_catalogue.nameExists(row.ztname)) {
            m_context.messages->error(QStringLiteral("已有此套账名称!,请重新选择其它的名称"));
            return Outcome::NameTaken;
        }
        row.ztcode = AccountSetCodes::next(m_catalogue);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return Outcome::StayOpen;
    }
    row.ztadpath = AccountSetFolders::newFolder(m_context.programFolder, row.ztcode);
    if (!makeFolder(row.ztadpath)) {
        return Outcome::StayOpen;
    }
    const QString source = templateFile(m_context.programFolder);
    if (!QFileInfo(source).isFile()) {
        m_context.messages->error(QStringLiteral("原数据库文件不存在！账套创建失败!"));
        return Outcome::Close;
    }
    if (holdsData(row.ztadpath + QLatin1String(kDatabaseFile), source)) {
        m_context.messages->error(
            QStringLiteral("账套文件夹 %1 中已有数据库 %2，为免覆盖其中的数据，账套未创建。"
                           "请先将该文件夹移走或改名。")
                .arg(row.ztadpath, QLatin1String(kDatabaseFile)));
        return Outcome::StayOpen;
    }
    if (!replaceDatabaseFile(source, row.ztadpath) || !insertRow(row)) {
        m_context.messages->error(QStringLiteral("账套创建失败!"));
        return Outcome::StayOpen;
    }
    m_context.messages->show(QStringLiteral("账套创建成功!"));
    return Outcome::Close;
}

AccountSetEditor::Outcome AccountSetEditor::modify(const QString& editCode,
                                                   const AccountSetRow& values) {
    try {
        m_catalogue.updateDescription(editCode, trimmed(values));
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return Outcome::StayOpen;
    }
    m_context.messages->show(QStringLiteral("修改成功!"));
    return Outcome::Close;
}

bool AccountSetEditor::makeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir() || QDir().mkdir(folder)) {
        return true;
    }
    m_context.messages->error(QStringLiteral("无法创建账套文件夹：") + folder);
    return false;
}

bool AccountSetEditor::replaceDatabaseFile(const QString& source, const QString& folder) {
    const QString target = folder + QLatin1String(kDatabaseFile);
    if (!removeDatabaseFiles(target) || !QFile::copy(source, target)) {
        return false;
    }
    // The copy takes the template's permissions; an installed template may be read-only.
    QFile::setPermissions(
        target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QFileInfo copy(target);
    return copy.isFile() && copy.size() == QFileInfo(source).size();
}

bool AccountSetEditor::insertRow(const AccountSetRow& row) {
    try {
        m_catalogue.insert(row);
        return true;
    } catch (const DbError&) {
        return false;
    }
}
