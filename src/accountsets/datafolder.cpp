/*
 * Finds the writable data folder and fills it from the package template. main calls
 * installedTemplate first, and only when that names a template does it call locate and then
 * prepare. prepare copies each missing file through a temporary name. Only when the catalogue
 * itself was copied does it rewrite the demo row's path, so an existing catalogue is never edited.
 */
#include "accountsets/datafolder.h"

#include "accountsets/accountsets.h"
#include "accountsets/catalogue.h"
#include "data/database.h"
#include "data/dberror.h"
#include "platform/stationsettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace {

QString withSlash(const QString& folder) {
    // A relative folder is made absolute against the current directory, and cleanPath resolves
    // ".." and drops a trailing "/". That "/" is then added back once, while the root "/" already
    // ends with one.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

QString userFolder() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/frontdesk"));
}

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool makeFolder(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    return true;
}

// The copy is made under another name and renamed: a file under its own name is whole.
bool copyFile(const QString& from, const QString& to, QString* error) {
    const QString partial = to + QStringLiteral(".partial");
    // A leftover from an interrupted start is removed first, because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(partial);
    if (!QFile::copy(from, partial)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(from, partial);
        return false;
    }
    // The template is read-only in the package; the shop's copy is its own to write.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename fails when the target exists; prepare calls this only for targets that did not
    // exist.
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        *error = QStringLiteral("cannot write %1").arg(to);
        return false;
    }
    return true;
}

// The demo set always opens from the program folder's ZT001/; its stored path is kept right
// for whoever reads the catalogue.
bool pointDemoSetAt(const QString& folder, QString* error) {
    std::unique_ptr<Catalogue> catalogue =
        Catalogue::open(AccountSets::catalogueFile(folder), error);
    if (!catalogue) {
        return false;
    }
    try {
        catalogue->db().exec(QStringLiteral("update zhangtao set ztadpath=? where ztcode=?"),
                             {folder + QStringLiteral("ZT001/"), QStringLiteral("ZT001")});
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

}  // namespace

QString DataFolder::installedTemplate(const QString& executableFolder) {
    // withSlash is needed here because catalogueFile appends its name without a separator.
    if (QFileInfo::exists(AccountSets::catalogueFile(withSlash(executableFolder)))) {
        return QString();
    }
    // The path with ".." is only tested with isDir; withSlash then resolves it into an absolute
    // template folder.
    const QString folder = executableFolder + QStringLiteral("/../share/frontdesk/template");
    return QFileInfo(folder).isDir() ? withSlash(folder) : QString();
}

QString DataFolder::locate() {
    const QString fromEnvironment = qEnvironmentVariable("FRONTDESK_DATA_DIR");
    if (!fromEnvironment.isEmpty()) {
        return withSlash(fromEnvironment);
    }
    const QString user = userFolder();
    if (QFileInfo::exists(StationSettings::filePath(user))) {
        const QString moved = StationSettings::load(user).dataFolder.trimmed();
        if (!moved.isEmpty()) {
            return withSlash(moved);
        }
    }
    return user;
}

bool DataFolder::prepare(const QString& folder, const QString& templateFolder, QString* error) {
    // Checked before makeFolder, so only a folder made now is restricted to its owner; an existing
    // one keeps its permissions.
    const bool fresh = !QFileInfo::exists(folder);
    if (!makeFolder(folder, error)) {
        return false;
    }
    if (fresh) {
        QFile::setPermissions(folder, kOwnerOnly);
    }
    bool catalogueCopied = false;
    QDirIterator it(templateFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = QDir(templateFolder).relativeFilePath(from);
        const QString to = folder + relative;
        // A file already at the same relative path is kept whatever its content.
        if (QFileInfo::exists(to)) {
            continue;
        }
        if (!makeFolder(QFileInfo(to).absolutePath(), error) || !copyFile(from, to, error)) {
            return false;
        }
        // folder ends with "/" and relative has no leading one, so this matches only the
        // template's top-level myztdb.mdb.
        catalogueCopied = catalogueCopied || to == AccountSets::catalogueFile(folder);
    }
    // If the demo path cannot be written the copied files stay; the next start finds the catalogue
    // present and does not retry.
    return !catalogueCopied || pointDemoSetAt(folder, error);
}
