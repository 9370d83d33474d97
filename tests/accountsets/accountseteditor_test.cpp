/*
 * Exercises AccountSetEditor against a catalogue opened in the fixture's program folder, which
 * already holds the demo set ZT001; shown messages and errors are recorded in fixture.messages.
 * Creation trims the fields, refuses a taken name, takes the next code, makes the set's folder,
 * copies the template SMDT.db into it and only then stores the catalogue row. The tests check
 * which outcome and message each failure gives and what it leaves on disk and in the catalogue.
 * Modification rewrites only the descriptive fields of an existing code.
 */
#include "accountsets/accountseteditor.h"

#include "accountsets/accountsetcodes.h"
#include "accountsets/accountsetfolders.h"
#include "accountsets/accountsets.h"
#include "accountsets/catalogue.h"
#include "data/database.h"
#include "support/programfolderfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Outcome = AccountSetEditor::Outcome;

// Fills only the descriptive fields; the code and folder are left for the editor to assign.
AccountSetRow details(const QString& name, const QString& company = QString(),
                      const QString& tel = QString(), const QString& fax = QString(),
                      const QString& address = QString()) {
    AccountSetRow row;
    row.ztname = name;
    row.ztcompany = company;
    row.zttel = tel;
    row.ztfax = fax;
    row.ztaddress = address;
    return row;
}

// Gives an empty array for a file that cannot be opened, so a missing file and an empty one
// compare equal.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class AccountSetEditorTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test gets its own fixture and catalogue.
    void SetUp() override {
        QString error;
        catalogue = Catalogue::open(AccountSets::catalogueFile(folder()), &error);
        ASSERT_TRUE(catalogue) << error.toStdString();
    }

    QString folder() const { return fixture.programFolder(); }
    QString templateFile() const { return AccountSetEditor::templateFile(folder()); }
    // A new editor per call, so only the catalogue and the files carry over between calls.
    Outcome create(const AccountSetRow& values) {
        return AccountSetEditor(*catalogue, fixture.context()).create(values);
    }
    Outcome modify(const QString& code, const AccountSetRow& values) {
        return AccountSetEditor(*catalogue, fixture.context()).modify(code, values);
    }
    // The copy must match the template byte for byte, be writable by its owner and have no -wal
    // log beside it. The table check then shows the copy opens with the template's schema.
    void expectFreshDatabase(const QString& setFolder) {
        const QString file = setFolder + QStringLiteral("SMDT.db");
        EXPECT_EQ(bytesOf(file), bytesOf(templateFile()));
        EXPECT_TRUE(QFile::permissions(file).testFlag(QFileDevice::WriteOwner));
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        QString error;
        auto db = Database::openSqlite(file, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_TRUE(db->hasTable(QStringLiteral("商品")));
    }

    ProgramFolderFixture fixture;
    std::unique_ptr<Catalogue> catalogue;
};

// Every field loses its leading and trailing spaces. The code follows the fixture's ZT001, and the
// folder is the program folder plus the code and a slash.
TEST_F(AccountSetEditorTest, CreateStoresTrimmedRowWithCodeFolderAndFreshDatabase) {
    const auto outcome = create(details(QStringLiteral("  分店 "), QStringLiteral(" 分店公司 "),
                                        QStringLiteral(" 0571-1234 "), QStringLiteral("0571-5678"),
                                        QStringLiteral(" 杭州市 ")));

    EXPECT_EQ(outcome, Outcome::Close);
    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("账套创建成功!")});
    EXPECT_TRUE(fixture.messages.errors.isEmpty());
    const auto row = catalogue->findByCode(QStringLiteral("ZT002"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ztname, QStringLiteral("分店"));
    EXPECT_EQ(row->ztcompany, QStringLiteral("分店公司"));
    EXPECT_EQ(row->zttel, QStringLiteral("0571-1234"));
    EXPECT_EQ(row->ztfax, QStringLiteral("0571-5678"));
    EXPECT_EQ(row->ztaddress, QStringLiteral("杭州市"));
    EXPECT_EQ(row->ztadpath, folder() + QStringLiteral("ZT002/"));
    expectFreshDatabase(row->ztadpath);
}

TEST_F(AccountSetEditorTest, FirstSetOfAnEmptyCatalogueTakesZT001AndTheDemoFolder) {
    catalogue->remove(QStringLiteral("ZT001"));
    // With the ZT001 row and its database gone, the next code is ZT001 again, and the demo folder
    // holds no database for the editor to judge.
    QFile::remove(fixture.demoFolder() + QStringLiteral("SMDT.db"));

    EXPECT_EQ(create(details(QStringLiteral("总店"))), Outcome::Close);

    const auto row = catalogue->findByCode(QStringLiteral("ZT001"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ztadpath, fixture.demoFolder());
    expectFreshDatabase(fixture.demoFolder());
}

// What holds no data may go: an empty file, or the untouched copy a creation left when its
// catalogue row failed, read-only or not, with the stale journal beside it.
TEST_F(AccountSetEditorTest, AnEmptyOrUntouchedDatabaseInTheFolderIsReplaced) {
    const QString setFolder = folder() + QStringLiteral("ZT002/");
    const QString database = setFolder + QStringLiteral("SMDT.db");
    const std::pair<const char*, QByteArray> leftOvers[] = {
        {"empty file", QByteArray()},
        {"copy of the template", bytesOf(templateFile())},
    };
    // Each pass leaves a database, a stale journal and owner-read-only permissions, and the create
    // must still replace the file and remove the journal.
    for (const auto& [what, bytes] : leftOvers) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(QDir().mkpath(setFolder));
        writeFile(database, bytes);
        writeFile(database + QStringLiteral("-journal"), "pages of an interrupted write");
        QFile::setPermissions(database, QFileDevice::ReadOwner);

        EXPECT_EQ(create(details(QString::fromLatin1(what))), Outcome::Close);

        expectFreshDatabase(setFolder);
        EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-journal")));
        EXPECT_TRUE(catalogue->findByCode(QStringLiteral("ZT002")));
        // Removing the row makes the next pass get ZT002 again, in the same folder.
        catalogue->remove(QStringLiteral("ZT002"));
    }
}

// A folder of the next code may hold a live set whose catalogue row is gone: its database is
// never overwritten. The creation is refused naming the folder, and nothing is stored.
TEST_F(AccountSetEditorTest, ADatabaseThatHoldsDataIsNeverOverwritten) {
    const QString setFolder = folder() + QStringLiteral("ZT002/");
    const QString database = setFolder + QStringLiteral("SMDT.db");
    const auto withSale = [&] {
        ASSERT_TRUE(QFile::copy(templateFile(), database));
        QString error;
        auto db = Database::openSqlite(database, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db->exec(QStringLiteral("INSERT INTO 商品 (编码, 品名) VALUES ('P1', '面包')"));
    };
    const auto notADatabase = [&] { writeFile(database, "an earlier database"); };
    const auto pagesInTheLog = [&] {
        ASSERT_TRUE(QFile::copy(templateFile(), database));
        // The main file is the untouched template, yet committed pages in its -wal log count as
        // data.
        writeFile(database + QStringLiteral("-wal"), "committed pages");
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a set with its sales", withSale},
        {"a file the till cannot read", notADatabase},
        {"the template with committed pages in its log", pagesInTheLog},
    };
    for (const auto& [what, leave] : cases) {
        SCOPED_TRACE(what);
        // Clears what the previous case left, the -wal log included, before this case lays its
        // files.
        ASSERT_TRUE(QDir(setFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(setFolder));
        leave();
        const QByteArray before = bytesOf(database);
        // For cases without a log both reads are empty, so the comparison also shows that no log
        // was created.
        const QByteArray logBefore = bytesOf(database + QStringLiteral("-wal"));
        // Cleared so the single error checked below belongs to this case.
        fixture.messages.clear();

        EXPECT_EQ(create(details(QStringLiteral("分店"))), Outcome::StayOpen);

        EXPECT_EQ(bytesOf(database), before);
        EXPECT_EQ(bytesOf(database + QStringLiteral("-wal")), logBefore);
        ASSERT_EQ(fixture.messages.errors.size(), 1);
        EXPECT_TRUE(fixture.messages.errors.first().contains(setFolder))
            << fixture.messages.errors.first().toStdString();
        EXPECT_TRUE(fixture.messages.shown.isEmpty());
        EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
    }
}

TEST_F(AccountSetEditorTest, ReadOnlyTemplateGivesAWritableCopy) {
    // Only read bits are set on the template, yet the copy must still come out owner-writable,
    // which expectFreshDatabase checks.
    QFile::setPermissions(templateFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    EXPECT_EQ(create(details(QStringLiteral("分店"))), Outcome::Close);

    expectFreshDatabase(folder() + QStringLiteral("ZT002/"));
}

TEST_F(AccountSetEditorTest, TextsWithQuotesChineseAndGreatLengthAreStoredAsTyped) {
    const QString texts[] = {
        QStringLiteral("O'Brien's 'shop'"),
        QStringLiteral("x'); DELETE FROM zhangtao; --"),
        QStringLiteral("杭州西湖区文三路 478 号 \"华星\" 大厦"),
        QString(3000, QChar(u'店')),
    };
    for (const QString& text : texts) {
        // The code is read before each create, so the row is found whatever code the editor
        // assigns; the texts differ, so no pass meets a taken name.
        const QString code = AccountSetCodes::next(*catalogue);
        ASSERT_EQ(create(details(text, text, text, text, text)), Outcome::Close);
        const auto row = catalogue->findByCode(code);
        ASSERT_TRUE(row) << code.toStdString();
        EXPECT_EQ(row->ztname, text);
        EXPECT_EQ(row->ztcompany, text);
        EXPECT_EQ(row->ztaddress, text);
    }
    // ZT001 still being there shows the statement-like text was stored only as text.
    EXPECT_TRUE(catalogue->findByCode(QStringLiteral("ZT001")));
}

// Names are compared after trimming, the company plays no part, and the demo set's name counts as
// taken too. Neither refusal leaves a row or folder for ZT003, so the name check comes before any
// file work.
TEST_F(AccountSetEditorTest, ATakenNameIsRefusedAfterTrimmingAndNothingIsMade) {
    ASSERT_EQ(create(details(QStringLiteral("O'Brien"))), Outcome::Close);
    fixture.messages.clear();

    EXPECT_EQ(create(details(QStringLiteral("  O'Brien "), QStringLiteral("另一家"))),
              Outcome::NameTaken);
    EXPECT_EQ(create(details(QStringLiteral("演示账套"))), Outcome::NameTaken);

    EXPECT_EQ(fixture.messages.errors,
              QStringList(2, QStringLiteral("已有此套账名称!,请重新选择其它的名称")));
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT003")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("ZT003")));
}

// A name of only spaces trims to empty and is accepted; a second empty name is then taken, so an
// empty name is checked like any other.
TEST_F(AccountSetEditorTest, AnEmptyNameIsAcceptedWhileNoSetHasOne) {
    EXPECT_EQ(create(details(QStringLiteral("   "))), Outcome::Close);
    EXPECT_EQ(create(details(QString())), Outcome::NameTaken);
    ASSERT_TRUE(catalogue->findByCode(QStringLiteral("ZT002")));
    EXPECT_EQ(catalogue->findByCode(QStringLiteral("ZT002"))->ztname, QString());
}

// A missing template closes the editor with an error rather than keeping it open, and nothing is
// stored or copied.
TEST_F(AccountSetEditorTest, MissingTemplateClosesTheEditorAndLeavesTheCatalogueAlone) {
    ASSERT_TRUE(QFile::remove(templateFile()));

    EXPECT_EQ(create(details(QStringLiteral("分店"))), Outcome::Close);

    EXPECT_EQ(fixture.messages.errors,
              QStringList{QStringLiteral("原数据库文件不存在！账套创建失败!")});
    EXPECT_TRUE(fixture.messages.shown.isEmpty());
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("ZT002/SMDT.db")));
}

TEST_F(AccountSetEditorTest, AFolderThatCannotBeMadeIsReportedAndNothingStored) {
    // A plain file where the set folder should go stops creation before anything is stored; the
    // error names the folder with its trailing slash, and the file is left as it was.
    writeFile(folder() + QStringLiteral("ZT002"), "a file in the way");

    EXPECT_EQ(create(details(QStringLiteral("分店"))), Outcome::StayOpen);

    ASSERT_EQ(fixture.messages.errors.size(), 1);
    EXPECT_TRUE(fixture.messages.errors.first().contains(folder() + QStringLiteral("ZT002/")));
    EXPECT_TRUE(fixture.messages.shown.isEmpty());
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("ZT002")), QByteArray("a file in the way"));
}

TEST_F(AccountSetEditorTest, ACopyThatCannotBeMadeKeepsTheEditorOpen) {
    // A directory at the database path makes the copy fail once the folder exists; the editor
    // stays open with the general failure message.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("ZT002/SMDT.db")));

    EXPECT_EQ(create(details(QStringLiteral("分店"))), Outcome::StayOpen);

    EXPECT_EQ(fixture.messages.errors, QStringList{QStringLiteral("账套创建失败!")});
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
}

TEST_F(AccountSetEditorTest, ARefusedInsertKeepsTheEditorOpenAndTheCopyOnDisk) {
    // The trigger aborts every insert into zhangtao, so the row fails after the copy was made. The
    // copy stays, and a later create may replace it as an untouched template copy.
    catalogue->db().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON zhangtao BEGIN SELECT RAISE(ABORT, 'no'); END"));

    EXPECT_EQ(create(details(QStringLiteral("分店"))), Outcome::StayOpen);

    EXPECT_EQ(fixture.messages.errors, QStringList{QStringLiteral("账套创建失败!")});
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT002/SMDT.db")).isFile());
}

// Modify trims the fields, keeps the stored folder and leaves other rows as they were.
TEST_F(AccountSetEditorTest, ModifyChangesTheDescriptionOnly) {
    ASSERT_EQ(create(details(QStringLiteral("分店"))), Outcome::Close);
    fixture.messages.clear();

    EXPECT_EQ(modify(QStringLiteral("ZT002"),
                     details(QStringLiteral(" O'Brien 的店 "), QStringLiteral("公司 'A'"),
                             QStringLiteral(" 1 "), QStringLiteral(" 2 "), QStringLiteral(" 路 "))),
              Outcome::Close);

    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("修改成功!")});
    const auto row = catalogue->findByCode(QStringLiteral("ZT002"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ztname, QStringLiteral("O'Brien 的店"));
    EXPECT_EQ(row->ztcompany, QStringLiteral("公司 'A'"));
    EXPECT_EQ(row->zttel, QStringLiteral("1"));
    EXPECT_EQ(row->ztfax, QStringLiteral("2"));
    EXPECT_EQ(row->ztaddress, QStringLiteral("路"));
    EXPECT_EQ(row->ztadpath, folder() + QStringLiteral("ZT002/"));
    EXPECT_EQ(catalogue->findByCode(QStringLiteral("ZT001"))->ztname, QStringLiteral("演示账套"));
}

// ZT002 already holds the name that modify gives ZT001, and modify still succeeds; once ZT001
// loses the demo name, isDemo no longer holds for it.
TEST_F(AccountSetEditorTest, ModifyMakesNoNameCheckAndRenamingTheDemoEndsItsDemoStatus) {
    ASSERT_EQ(create(details(QStringLiteral("分店"))), Outcome::Close);

    EXPECT_EQ(modify(QStringLiteral("ZT001"), details(QStringLiteral("分店"))), Outcome::Close);

    const auto demo = catalogue->findByCode(QStringLiteral("ZT001"));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->ztname, QStringLiteral("分店"));
    EXPECT_FALSE(AccountSetFolders::isDemo(*demo));
}

// Mode "1" creates a new set and ignores the code passed, while mode "2" modifies ZT001. The
// modify runs first, so the create gets ZT002.
TEST_F(AccountSetEditorTest, EditModeOneCreatesAnyOtherModifies) {
    AccountSetEditor editor(*catalogue, fixture.context());

    EXPECT_EQ(
        editor.save(QStringLiteral("2"), QStringLiteral("ZT001"), details(QStringLiteral("改名"))),
        Outcome::Close);
    EXPECT_EQ(
        editor.save(QStringLiteral("1"), QStringLiteral("ZT001"), details(QStringLiteral("新店"))),
        Outcome::Close);

    EXPECT_EQ(catalogue->findByCode(QStringLiteral("ZT001"))->ztname, QStringLiteral("改名"));
    EXPECT_EQ(catalogue->findByCode(QStringLiteral("ZT002"))->ztname, QStringLiteral("新店"));
}

}  // namespace
