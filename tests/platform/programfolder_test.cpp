/*
 * Checks that programfolder::path is the executable's folder with a trailing slash. An override
 * given with or without its final slash yields exactly one, so a relative file name can be
 * appended directly. An empty override restores the executable's folder, which also keeps the
 * override from reaching later tests in the same binary.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, IsTheExecutablesFolderUnlessOverridden) {
    const QString own = QCoreApplication::applicationDirPath() + u'/';
    EXPECT_EQ(programfolder::path(), own);
    programfolder::setOverride(QStringLiteral("/srv/frontdesk"));
    EXPECT_EQ(programfolder::path(), "/srv/frontdesk/");
    programfolder::setOverride(QStringLiteral("/srv/frontdesk/"));
    EXPECT_EQ(programfolder::path() + QStringLiteral("sourcedata/SMDT.db"),
              "/srv/frontdesk/sourcedata/SMDT.db");
    programfolder::setOverride(QString());
    EXPECT_EQ(programfolder::path(), own);
}

}  // namespace
