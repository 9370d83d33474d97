/*
 * Checks the path helpers of AccountSetFolders on a fixed program folder: where a set's folder is,
 * where a new set goes, which folder retiring a code points at, and the retirement time stamp.
 */
#include "accountsets/accountsetfolders.h"

#include "accountsets/catalogue.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kProgramFolder = QStringLiteral("/opt/frontdesk/");

AccountSetRow row(const QString& code, const QString& name, const QString& path) {
    AccountSetRow result;
    result.ztcode = code;
    result.ztname = name;
    result.ztadpath = path;
    return result;
}

struct FolderCase {
    QString code;
    QString name;
    QString storedPath;
    QString expected;
};

// A set is the demo only when its trimmed code is ZT001 and its trimmed name is the demo name. Its
// folder is then the program folder plus ZT001/ whatever was stored, even nothing, and any other
// row gets its stored path back untouched, spaces and dot included.
TEST(AccountSetFolders, DemoSetLivesInTheProgramFolderOthersWhereStored) {
    const QString demo = kProgramFolder + QStringLiteral("ZT001/");
    const FolderCase cases[] = {
        {QStringLiteral("ZT001"), QStringLiteral("演示账套"), QStringLiteral("/old/place/ZT001/"),
         demo},
        {QStringLiteral(" ZT001 "), QStringLiteral("  演示账套 "), QString(), demo},
        // Renamed demo, or the demo name on another code: ordinary sets.
        {QStringLiteral("ZT001"), QStringLiteral("我的小店"), QStringLiteral("/old/place/ZT001/"),
         QStringLiteral("/old/place/ZT001/")},
        {QStringLiteral("ZT002"), QStringLiteral("演示账套"), QStringLiteral("/data/ZT002/"),
         QStringLiteral("/data/ZT002/")},
        {QStringLiteral("ZT003"), QStringLiteral("店"), QStringLiteral(" /data/x/./ "),
         QStringLiteral(" /data/x/./ ")},
    };
    for (const FolderCase& c : cases) {
        const AccountSetRow r = row(c.code, c.name, c.storedPath);
        EXPECT_EQ(AccountSetFolders::folderOf(r, kProgramFolder), c.expected)
            << c.code.toStdString() << " " << c.name.toStdString();
        // isDemo must agree exactly with whether folderOf chose the demo folder.
        EXPECT_EQ(AccountSetFolders::isDemo(r), c.expected == demo);
    }
}

TEST(AccountSetFolders, NewSetsLiveInTheProgramFolderUnderTheirCode) {
    EXPECT_EQ(AccountSetFolders::newFolder(kProgramFolder, QStringLiteral("ZT0010")),
              QStringLiteral("/opt/frontdesk/ZT0010/"));
}

// A plain code gives the program folder plus the code with no trailing slash. A code that is
// empty, a dot entry, the root or one that climbs out gives an empty path, and so does an empty
// program folder.
TEST(AccountSetFolders, OnlyACodeNamingAFolderInsideTheProgramFolderIsRetired) {
    EXPECT_EQ(AccountSetFolders::folderToRetire(kProgramFolder, QStringLiteral("ZT003")),
              QStringLiteral("/opt/frontdesk/ZT003"));
    const QString unsafe[] = {QString(),
                              QStringLiteral("."),
                              QStringLiteral(".."),
                              QStringLiteral("../etc"),
                              QStringLiteral("/"),
                              QStringLiteral("ZT/../..")};
    for (const QString& code : unsafe) {
        EXPECT_TRUE(AccountSetFolders::folderToRetire(kProgramFolder, code).isEmpty())
            << code.toStdString();
    }
    EXPECT_TRUE(AccountSetFolders::folderToRetire(QString(), QStringLiteral("ZT003")).isEmpty());
}

// The stamp is year, month, day, hour, minute and second run together with zero padding, so an
// hour of 21 stays 21 and the midnight hour reads 00.
TEST(AccountSetFolders, RetirementStampIsFourteenDigitsOnTheTwentyFourHourClock) {
    EXPECT_EQ(AccountSetFolders::retirementStamp(QDateTime(QDate(2014, 8, 16), QTime(12, 12, 56))),
              QStringLiteral("20140816121256"));
    EXPECT_EQ(AccountSetFolders::retirementStamp(QDateTime(QDate(2024, 1, 2), QTime(21, 5, 7))),
              QStringLiteral("20240102210507"));
    EXPECT_EQ(AccountSetFolders::retirementStamp(QDateTime(QDate(2024, 1, 2), QTime(0, 0, 9))),
              QStringLiteral("20240102000009"));
}

}  // namespace
