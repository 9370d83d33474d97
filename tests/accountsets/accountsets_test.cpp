/*
 * Tests the list of account sets kept in the program folder's catalogue: deleting a set, opening
 * it, and what happens with no catalogue or an empty one. The fixture builds a program folder and
 * a shared context, and routes every message into a recorder, so each test checks the text shown
 * and the questions asked. Helpers change the catalogue directly, either through the editor, by
 * insert or by raw SQL, and then reload, so the listing's rows and indexes match the table.
 * Opening is checked through the DatabaseFile entry written to the ODBC ini and the data object
 * published into the context.
 */
#include "accountsets/accountsets.h"

#include "accountsets/accountseteditor.h"
#include "accountsets/catalogue.h"
#include "data/tdata.h"
#include "platform/odbcsource.h"
#include "support/programfolderfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// kStamp is kDeletedAt written as year, month, day, hour, minute and second digits; the tests
// expect a deleted set's folder to be renamed to its code followed by this stamp.
const QDateTime kDeletedAt(QDate(2014, 8, 16), QTime(12, 12, 56));
const QString kStamp = QStringLiteral("20140816121256");

// Records whether the question came with the warning icon.
class WarningMessages : public RecordingMessages {
public:
    // Keeps the warning flag of each question, then leaves the answer to the recording base class,
    // so scripted answers still apply.
    bool askYesNo(const QString& text, const QString& title, bool warning) override {
        warnings << warning;
        return RecordingMessages::askYesNo(text, title, warning);
    }
    QList<bool> warnings;
};

AccountSetRow named(const QString& name) {
    AccountSetRow row;
    row.ztname = name;
    return row;
}

QStringList codesOf(const AccountSets& sets) {
    QStringList codes;
    for (const AccountSetRow& row : sets.rows()) {
        codes << row.ztcode;
    }
    return codes;
}

class AccountSetsTest : public ::testing::Test {
protected:
    // The recorder is installed before the catalogue is opened, so even a failure while opening is
    // captured.
    void SetUp() override {
        fixture.context().messages = &messages;
        ASSERT_TRUE(sets.openCatalogue());
        sets.reload(false);
    }

    QString folder() const { return fixture.programFolder(); }
    // Gives -1 for a code not in the listing; the tests pass that value on to open and remove
    // unchanged.
    int indexOf(const QString& code) const { return codesOf(sets).indexOf(code); }
    // A new set made the way the editor makes it.
    void createSet(const QString& name) {
        // With only ZT001 present, the editor gives the first new set ZT002 and the next ZT003,
        // and creates its folder and database; the tests below rely on these codes.
        ASSERT_EQ(AccountSetEditor(*sets.catalogue(), fixture.context()).create(named(name)),
                  AccountSetEditor::Outcome::Close);
        sets.reload(true);
    }
    // Goes around the editor, so no folder or database is made; this lets a row carry any code and
    // any stored path.
    void addRow(const QString& code, const QString& name, const QString& path) {
        AccountSetRow row = named(name);
        row.ztcode = code;
        row.ztadpath = path;
        sets.catalogue()->insert(row);
        sets.reload(true);
    }
    // Writes ztadpath straight into the zhangtao table, so opening can be tested against a path
    // the editor would not have stored.
    void setStoredPath(const QString& code, const QString& path) {
        sets.catalogue()->db().exec(QStringLiteral("update zhangtao set ztadpath=? where ztcode=?"),
                                    {path, code});
        sets.reload(true);
    }
    // Reads back the database file that opening wrote into the fixture's ODBC ini.
    QString dataSourceFile() const {
        return OdbcSource(fixture.odbcIniPath()).value(QStringLiteral("DatabaseFile"));
    }

    // Declaration order matters: the fixture must exist before sets, because sets is built from
    // its context.
    ProgramFolderFixture fixture;
    WarningMessages messages;
    AccountSets sets{fixture.context()};
};

// Deleting

TEST_F(AccountSetsTest, TheDemoSetCannotBeDeleted) {
    // The demo set is refused before any confirmation is asked.
    EXPECT_FALSE(sets.remove(indexOf(QStringLiteral("ZT001")), kDeletedAt));

    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("演示账套不能删除！")});
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(sets.catalogue()->findByCode(QStringLiteral("ZT001")));
    EXPECT_TRUE(QFileInfo(fixture.demoFolder() + QStringLiteral("SMDT.db")).isFile());
}

TEST_F(AccountSetsTest, DeletingAsksWithAWarningAndNoChangesNothing) {
    createSet(QStringLiteral("分店"));
    messages.clear();
    // Answers "no" to the one confirmation.
    messages.answers = {false};

    EXPECT_FALSE(sets.remove(indexOf(QStringLiteral("ZT002")), kDeletedAt));

    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("警告: 警告!!!确认删除此账套？")});
    EXPECT_EQ(messages.warnings, QList<bool>{true});
    EXPECT_TRUE(sets.catalogue()->findByCode(QStringLiteral("ZT002")));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT002/SMDT.db")).isFile());
    // Declining shows nothing further, neither success nor error.
    EXPECT_TRUE(messages.all().isEmpty());
}

TEST_F(AccountSetsTest, DeletingRenamesTheFolderWithTheStampAndKeepsItsFiles) {
    createSet(QStringLiteral("分店"));
    // A row whose code begins with ZT001 checks that only the chosen row goes and that the rest
    // keep their order.
    addRow(QStringLiteral("ZT0010"), QStringLiteral("十号"), QStringLiteral("/nowhere/"));
    messages.clear();

    EXPECT_TRUE(sets.remove(indexOf(QStringLiteral("ZT002")), kDeletedAt));

    // The folder is renamed, not copied: the old name is gone and the stamped folder holds the
    // database.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("ZT002")));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT002") + kStamp + QStringLiteral("/SMDT.db"))
                    .isFile());
    EXPECT_FALSE(sets.catalogue()->findByCode(QStringLiteral("ZT002")));
    EXPECT_EQ(codesOf(sets), (QStringList{QStringLiteral("ZT001"), QStringLiteral("ZT0010")}));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("删除成功")});
}

TEST_F(AccountSetsTest, TheRetiredFolderComesFromTheCodeNotFromTheStoredPath) {
    const QString elsewhere = folder() + QStringLiteral("elsewhere/");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("ZT005")));
    // The stored path points to another folder, which must be left as it is.
    addRow(QStringLiteral("ZT005"), QStringLiteral("五号"), elsewhere);

    EXPECT_TRUE(sets.remove(indexOf(QStringLiteral("ZT005")), kDeletedAt));

    EXPECT_TRUE(QFileInfo(elsewhere).isDir());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT005") + kStamp).isDir());
}

// No folder exists for ZT007, so the rename has nothing to move; the row is still removed and
// success is reported.
TEST_F(AccountSetsTest, AFolderThatCannotBeRenamedDoesNotStopTheDeletion) {
    addRow(QStringLiteral("ZT007"), QStringLiteral("没有文件夹"),
           folder() + QStringLiteral("ZT007/"));

    EXPECT_TRUE(sets.remove(indexOf(QStringLiteral("ZT007")), kDeletedAt));

    EXPECT_FALSE(sets.catalogue()->findByCode(QStringLiteral("ZT007")));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("删除成功")});
}

// These tests show that only code ZT001 together with the demo name is protected: ZT001 renamed,
// and ZT002 carrying the demo name, can both be deleted.
TEST_F(AccountSetsTest, ASetLikeTheDemoButNotTheDemoCanBeDeleted) {
    // Renamed through the editor: no longer the demo.
    ASSERT_EQ(AccountSetEditor(*sets.catalogue(), fixture.context())
                  .modify(QStringLiteral("ZT001"), named(QStringLiteral("我的店"))),
              AccountSetEditor::Outcome::Close);
    sets.reload(true);
    addRow(QStringLiteral("ZT002"), QStringLiteral("演示账套"), QStringLiteral("/nowhere/"));

    EXPECT_TRUE(sets.remove(indexOf(QStringLiteral("ZT002")), kDeletedAt));
    EXPECT_TRUE(sets.remove(indexOf(QStringLiteral("ZT001")), kDeletedAt));

    EXPECT_TRUE(sets.rows().isEmpty());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT001") + kStamp + QStringLiteral("/SMDT.db"))
                    .isFile());
}

// A marker file in ZT003 shows which folder a later set receives: the marker moves with the
// retired folder, and the new ZT003 starts from a fresh one.
TEST_F(AccountSetsTest, DeletingTheNewestSetFreesItsCodeForAFreshFolder) {
    createSet(QStringLiteral("二号"));
    createSet(QStringLiteral("三号"));
    const QString marker = folder() + QStringLiteral("ZT003/posset.ini");
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    ASSERT_TRUE(sets.remove(indexOf(QStringLiteral("ZT003")), kDeletedAt));
    createSet(QStringLiteral("新三号"));

    const auto row = sets.catalogue()->findByCode(QStringLiteral("ZT003"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ztname, QStringLiteral("新三号"));
    EXPECT_EQ(row->ztadpath, folder() + QStringLiteral("ZT003/"));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT003/SMDT.db")).isFile());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(
        QFileInfo(folder() + QStringLiteral("ZT003") + kStamp + QStringLiteral("/posset.ini"))
            .isFile());
}

// Opening

TEST_F(AccountSetsTest, OpeningTheDemoUsesTheProgramFolderWhateverItsStoredPath) {
    // A path stored where the program used to live; for the demo it must be ignored.
    setStoredPath(QStringLiteral("ZT001"), QStringLiteral("/where/the/program/was/ZT001/"));

    ASSERT_TRUE(sets.open(indexOf(QStringLiteral("ZT001"))));

    EXPECT_EQ(dataSourceFile(), fixture.demoFolder() + QStringLiteral("SMDT.db"));
    // Opening publishes its data object into the shared context as well.
    ASSERT_EQ(fixture.context().data, sets.data());
    ASSERT_TRUE(sets.data());
    EXPECT_EQ(sets.data()->accountSetFolder(), fixture.demoFolder());
    EXPECT_TRUE(sets.data()->ADOConnection1().hasTable(QStringLiteral("商品")));
    EXPECT_TRUE(messages.all().isEmpty());
}

TEST_F(AccountSetsTest, OpeningAnOrdinarySetUsesItsStoredPathUnchanged) {
    createSet(QStringLiteral("分店"));
    // The "./" stays in the expected strings, because an ordinary set's stored path is used
    // exactly as stored.
    const QString stored = folder() + QStringLiteral("ZT002/./");
    setStoredPath(QStringLiteral("ZT002"), stored);

    ASSERT_TRUE(sets.open(indexOf(QStringLiteral("ZT002"))));

    EXPECT_EQ(dataSourceFile(), stored + QStringLiteral("SMDT.db"));
    EXPECT_EQ(sets.data()->accountSetFolder(), stored);
}

TEST_F(AccountSetsTest, OpeningCreatesTheUsersOdbcFileWhenMissing) {
    ASSERT_TRUE(QFile::remove(fixture.odbcIniPath()));

    ASSERT_TRUE(sets.open(indexOf(QStringLiteral("ZT001"))));

    EXPECT_EQ(dataSourceFile(), fixture.demoFolder() + QStringLiteral("SMDT.db"));
}

// Two failing cases: a folder without SMDT.db, and a folder that does not exist. Neither may leave
// a file or folder behind.
TEST_F(AccountSetsTest, AMissingBusinessDatabaseIsReportedAndNoEmptyFileIsLeft) {
    const QString withoutDatabase = folder() + QStringLiteral("empty/");
    ASSERT_TRUE(QDir().mkpath(withoutDatabase));
    const QString missingFolder = folder() + QStringLiteral("gone/");
    addRow(QStringLiteral("ZT008"), QStringLiteral("空"), withoutDatabase);
    addRow(QStringLiteral("ZT009"), QStringLiteral("无"), missingFolder);

    for (const QString& code : {QStringLiteral("ZT008"), QStringLiteral("ZT009")}) {
        messages.clear();
        EXPECT_FALSE(sets.open(indexOf(code)));
        // The program's text first, then why.
        EXPECT_EQ(messages.errors,
                  QStringList{QStringLiteral("数据库出错!\n找不到账套的数据库。")});
        EXPECT_TRUE(messages.shown.isEmpty());
    }

    EXPECT_FALSE(sets.data());
    // A failed open publishes no data into the context.
    EXPECT_EQ(fixture.context().data, nullptr);
    EXPECT_EQ(QDir(withoutDatabase).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    // Another choice still works.
    EXPECT_TRUE(sets.open(indexOf(QStringLiteral("ZT001"))));
}

// A plain file named blocker stands where a folder is needed, so the ini below it cannot be
// written; the error must name that path.
TEST_F(AccountSetsTest, ADataSourceThatCannotBeWrittenStopsTheOpening) {
    const QString blocker = folder() + QStringLiteral("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    AccountSets blocked(fixture.context(), OdbcSource(blocker + QStringLiteral("/odbc.ini")));
    ASSERT_TRUE(blocked.openCatalogue());
    blocked.reload(false);

    EXPECT_FALSE(blocked.open(0));

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.first().contains(blocker));
    EXPECT_EQ(fixture.context().data, nullptr);
}

// Without a catalogue, or with an empty one

TEST(AccountSetsWithoutCatalogue, AMissingCatalogueIsReportedAndLeavesAnEmptyList) {
    ProgramFolderFixture fixture;
    const QString file = AccountSets::catalogueFile(fixture.programFolder());
    ASSERT_TRUE(QFile::remove(file));
    AccountSets sets(fixture.context());

    EXPECT_FALSE(sets.openCatalogue());
    sets.reload(false);

    EXPECT_EQ(fixture.messages.errors, QStringList{QStringLiteral("打开套账数据库失败，请检查!")});
    EXPECT_TRUE(sets.rows().isEmpty());
    EXPECT_FALSE(sets.open(0));
    // The one-argument remove is also refused when the list is empty.
    EXPECT_FALSE(sets.remove(0));
    // A failed open does not create the catalogue file.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(AccountSetsTest, WithAnEmptyListNothingIsOpenedOrDeleted) {
    sets.catalogue()->remove(QStringLiteral("ZT001"));
    sets.reload(true);
    const QStringList before = QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    const QString sourceBefore = dataSourceFile();

    // Both -1 and 0 are out of range for an empty list; neither may ask, show, move a folder or
    // rewrite the ODBC ini.
    for (int index : {-1, 0}) {
        EXPECT_FALSE(sets.open(index));
        EXPECT_FALSE(sets.remove(index, kDeletedAt));
    }

    EXPECT_TRUE(messages.all().isEmpty());
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    EXPECT_EQ(dataSourceFile(), sourceBefore);
}

// A folder taken from an empty code would be the program folder itself, so such a row must be
// refused and every folder left in place.
TEST_F(AccountSetsTest, ARowWithoutACodeIsNeverDeletedNorItsFolderTouched) {
    addRow(QString(), QStringLiteral("无编码"), folder());
    const QStringList before = QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    EXPECT_FALSE(sets.remove(indexOf(QString()), kDeletedAt));

    EXPECT_EQ(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    // The row with the empty code is listed before ZT001.
    EXPECT_EQ(codesOf(sets), (QStringList{QString(), QStringLiteral("ZT001")}));
}

}  // namespace
