/*
 * Computes account-set folder paths from the program folder and a row or code. The demo row is
 * redirected to ZT001/, and a new set gets programFolder+code+"/". Deletion targets
 * programFolder+code only once the code passes the single-name check.
 */
#include "accountsets/accountsetfolders.h"

#include "accountsets/catalogue.h"

#include <QDateTime>

namespace {

// True only for a single path component; besides the relative names and "/", an embedded NUL
// character is also rejected.
bool namesFolderInside(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

}  // namespace

bool AccountSetFolders::isDemo(const AccountSetRow& row) {
    return row.ztcode.trimmed() == QLatin1String("ZT001") &&
           row.ztname.trimmed() == QStringLiteral("演示账套");
}

QString AccountSetFolders::folderOf(const AccountSetRow& row, const QString& programFolder) {
    if (isDemo(row)) {
        return programFolder + QStringLiteral("ZT001/");
    }
    return row.ztadpath;
}

QString AccountSetFolders::newFolder(const QString& programFolder, const QString& code) {
    return programFolder + code + u'/';
}

QString AccountSetFolders::folderToRetire(const QString& programFolder, const QString& code) {
    if (programFolder.isEmpty() || !namesFolderInside(code)) {
        return QString();
    }
    return programFolder + code;
}

QString AccountSetFolders::retirementStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMddhhmmss"));
}
