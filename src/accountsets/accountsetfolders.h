#pragma once

#include <QString>

class QDateTime;
struct AccountSetRow;

// Where an account set keeps its files. Folders are absolute and end with "/".
//
// The demo set (code "ZT001" and name "演示账套", both trimmed) always lives in the program
// folder's ZT001/, whatever its stored path says, so the demo works wherever the program is
// installed. Every other set lives where its ztadpath says, exactly as stored.
class AccountSetFolders {
public:
    static bool isDemo(const AccountSetRow& row);
    // The folder an account set is opened from.
    static QString folderOf(const AccountSetRow& row, const QString& programFolder);
    // The folder a new set with this code is given: programFolder + code + "/".
    static QString newFolder(const QString& programFolder, const QString& code);
    // The folder that deleting the set with this code renames: programFolder + code, without
    // the trailing "/". Empty when the code cannot name a folder directly inside the program
    // folder (empty, "." or "..", or holding a "/"), so that nothing else is ever touched.
    static QString folderToRetire(const QString& programFolder, const QString& code);
    // The 14-digit stamp a deleted set's folder name is given: yyyyMMddhhmmss.
    static QString retirementStamp(const QDateTime& when);
};
