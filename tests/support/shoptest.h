#pragma once

#include "data/database.h"
#include "data/tdata.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"

#include <QString>

#include <memory>

// A data-level test on one engine against the demo set's business database: the program
// folder is laid out, `seedSql()` is run, and the data module is open as `db`.
class ShopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        fixture = std::make_unique<ProgramFolderFixture>(engine());
        const QString seed = seedSql();
        if (!seed.isEmpty()) {
            fixture->seed(seed);
        }
        db = &fixture->openData().ADOConnection1();
    }

    // Rows the test needs besides the template's (several statements, ";" at line ends).
    virtual QString seedSql() const { return QString(); }

    std::unique_ptr<ProgramFolderFixture> fixture;
    Database* db = nullptr;
};
