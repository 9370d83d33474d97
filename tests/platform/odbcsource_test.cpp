/*
 * Tests OdbcSource, which reads and sets keys of the [zcxslj] data source in the user's ODBC
 * settings file. The fixture sets ODBCINI to odbc.ini inside a fresh temporary folder, so each
 * test starts with no file and touches only that folder. Together the tests pin down where the
 * file is looked for, how the section and key are created or replaced, that other sources and
 * comment lines are kept, and that the file ends with mode 0600.
 */
#include "platform/odbcsource.h"
#include "envguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to "".
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Masks st_mode with 07777 so the file-type bits drop out and the result compares directly with
// 0600; gives -1 when stat fails.
int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class OdbcSourceTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("odbc.ini")); }

    QTemporaryDir m_dir;
    // Must be declared after m_dir: members are built in declaration order, and path() needs the
    // temporary folder to exist already.
    EnvGuard m_odbcIni{"ODBCINI", QFile::encodeName(path())};
};

TEST_F(OdbcSourceTest, FileIsOdbciniElseTheHomeFolders) {
    EXPECT_EQ(OdbcSource::userFilePath(), path());
    EXPECT_EQ(OdbcSource().filePath(), path());
    // With ODBCINI set but empty and HOME pointing at the temporary folder, the empty variable
    // counts as unset and the file falls back to .odbc.ini in the home folder.
    const EnvGuard home("HOME", QFile::encodeName(m_dir.path()));
    const EnvGuard empty("ODBCINI", "");
    EXPECT_EQ(OdbcSource::userFilePath(), m_dir.path() + QStringLiteral("/.odbc.ini"));
}

// A missing file reads as an empty value. The new line is written with no spaces around '=', and
// keys are matched without regard to case.
TEST_F(OdbcSourceTest, SetValueCreatesFileAndSectionForItsOwnerOnly) {
    const OdbcSource source;
    EXPECT_EQ(source.value("DatabaseFile"), QString());
    ASSERT_TRUE(source.setValue("DatabaseFile", "/srv/shop/ZT001/SMDT.db"));
    EXPECT_EQ(readBytes(path()), QByteArray("[zcxslj]\nDatabaseFile=/srv/shop/ZT001/SMDT.db\n"));
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(source.value("databasefile"), "/srv/shop/ZT001/SMDT.db");
}

// The file may hold the passwords of data sources: once the till has written it, it is its
// owner's alone, whatever mode it had.
TEST_F(OdbcSourceTest, SetValueLeavesAnExistingFileToItsOwnerOnly) {
    const QByteArray other = "[shop]\nDriver=PostgreSQL Unicode\nPassword=secret\n";
    // Each mode lets group or others read the file; after setValue it is 0600, and the old bytes
    // are still its start.
    for (const int mode : {0644, 0664, 0604}) {
        writeBytes(path(), other);
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
        ASSERT_TRUE(OdbcSource().setValue("DatabaseFile", "/srv/shop/ZT001/SMDT.db"));
        EXPECT_EQ(modeOf(path()), 0600) << std::oct << mode;
        EXPECT_TRUE(readBytes(path()).startsWith(other));
    }
}

TEST_F(OdbcSourceTest, SetValueReplacesTheValueAndKeepsOtherSources) {
    const QByteArray other =
        "# data sources of this user\n"
        "[other]\n"
        "Driver = PostgreSQL Unicode\n"
        "DatabaseFile = /elsewhere.db\n"
        "\n";
    // The section header is upper case and the old value has spaces around '='. It is still found
    // and read trimmed, and its line is rewritten without the spaces.
    writeBytes(path(), other + "[ZCXSLJ]\nDriver=SQLite3\nDatabaseFile = /old/SMDT.db\n");
    const OdbcSource source;
    EXPECT_EQ(source.value("DatabaseFile"), "/old/SMDT.db");
    EXPECT_EQ(source.value("Driver"), "SQLite3");

    // A non-ASCII path goes to the file as UTF-8.
    const QString folder = QStringLiteral("/home/收银/帐套 1/SMDT.db");
    ASSERT_TRUE(source.setValue("DatabaseFile", folder));
    EXPECT_EQ(readBytes(path()),
              other + "[ZCXSLJ]\nDriver=SQLite3\nDatabaseFile=" + folder.toUtf8() + "\n");
    EXPECT_EQ(source.value("DatabaseFile"), folder);
}

// Both '#' and ';' start a comment line.
TEST_F(OdbcSourceTest, HashLinesAreComments) {
    writeBytes(path(), "[zcxslj]\n#DatabaseFile=/commented.db\n;Driver=x\n");
    EXPECT_EQ(OdbcSource().value("DatabaseFile"), QString());
    EXPECT_EQ(OdbcSource().value("Driver"), QString());
}

TEST_F(OdbcSourceTest, UnreadableFileIsNotReplaced) {
    // setValue fails and the folder is left where it was.
    ASSERT_TRUE(QDir().mkdir(path()));  // a folder stands where the file should be
    EXPECT_FALSE(OdbcSource().setValue("DatabaseFile", "/x.db"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

}  // namespace
