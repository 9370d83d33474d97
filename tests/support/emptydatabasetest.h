#pragma once

#include "data/database.h"
#include "support/engines.h"

#include <QTemporaryDir>

#include <memory>

// A data-level test on one engine against an empty database of its own (an SQLite file in a
// temporary folder, or a schema of its own on the server); prepare() lays out what the test
// needs in it.
class EmptyDatabaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        db = engines::openEmpty(engine(), dir.path());
        ASSERT_TRUE(db);
        prepare(*db);
    }
    virtual void prepare(Database& empty) { Q_UNUSED(empty); }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};
