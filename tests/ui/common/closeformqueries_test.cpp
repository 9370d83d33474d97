/*
 * Checks CloseFormQueries against a SQLite table of two rows held in a temporary folder. Every
 * QSqlQueryModel the given widget owns, directly or through a child widget, must end with no rows,
 * no columns and an inactive query. Models owned by another object keep their rows.
 */
#include "ui/common/closeformqueries.h"

#include "data/database.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CloseFormQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        db = Database::createSqlite(dir.filePath(QStringLiteral("q.db")), &error);
        ASSERT_TRUE(db) << error.toStdString();
        db->execScript(
            QStringLiteral("CREATE TABLE t (v TEXT);\n"
                           "INSERT INTO t VALUES ('a');\n"
                           "INSERT INTO t VALUES ('b');\n"));
    }

    // A model showing the table, as a form's query component would.
    QSqlQueryModel* openModel(QObject* owner) {
        // The model is parented to the given object, which is how CloseFormQueries finds it among
        // the form's descendants.
        auto* model = new QSqlQueryModel(owner);
        model->setQuery(QSqlQuery(QStringLiteral("select v from t"), db->connection()));
        return model;
    }

    // db is declared after dir, so the database is closed before the folder holding its file is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(CloseFormQueriesTest, ClearsEveryQueryModelTheFormOwns) {
    QWidget form;
    QWidget panel(&form);
    QSqlQueryModel* direct = openModel(&form);
    QSqlQueryModel* nested = openModel(&panel);
    ASSERT_EQ(direct->rowCount(), 2);
    ASSERT_EQ(nested->rowCount(), 2);

    CloseFormQueries(&form);

    EXPECT_EQ(direct->rowCount(), 0);
    EXPECT_EQ(direct->columnCount(), 0);
    EXPECT_FALSE(direct->query().isActive());
    EXPECT_EQ(nested->rowCount(), 0);
    EXPECT_FALSE(nested->query().isActive());
}

TEST_F(CloseFormQueriesTest, LeavesOtherFormsQueriesOpen) {
    QWidget form;
    QWidget other;
    // The form's own model is not kept. Only the model owned elsewhere is checked.
    openModel(&form);
    QSqlQueryModel* elsewhere = openModel(&other);
    CloseFormQueries(&form);
    EXPECT_EQ(elsewhere->rowCount(), 2);
    EXPECT_TRUE(elsewhere->query().isActive());
}

TEST_F(CloseFormQueriesTest, FormWithoutQueriesIsFine) {
    QWidget form;
    // A form with no models: the call must simply return.
    CloseFormQueries(&form);
    SUCCEED();
}

}  // namespace
