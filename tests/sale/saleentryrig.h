#pragma once

#include "data/tdata.h"
#include "documents/salelines.h"
#include "sale/codeentry.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "sale/saletestdata.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"

#include <memory>

// The sale entry core on its own, over the business database of a test program folder with
// the sale test products: the screen is a recorder, queued Enter keys are delivered by hand.
struct SaleEntryRig {
    explicit SaleEntryRig(ProgramFolderFixture& folder)
        : messages(folder.messages),
          queries(folder.context().data->ADOConnection1()),
          grid(lines, queries, actions, messages),
          codeEntry(grid, queries, actions, messages) {
        grid.setEntryMode(true);
        grid.setCellEditing(true);
        grid.setDisplayEnabled(QStringLiteral("1"));
    }

    // The queued Enter keys, as the screen's event loop delivers them after a handler.
    void deliverEnters() {
        while (actions.pendingEnters > 0) {
            --actions.pendingEnters;
            grid.keyPress(SaleGridController::kEnter);
        }
    }
    void scan(const QString& text) {
        codeEntry.enter(text);
        deliverEnters();
    }
    QString cell(int row, int column) const { return lines.cell(row, column); }
    QStringList line(int row) const {
        QStringList cells;
        for (int column = SaleLines::Code; column < SaleLines::ColumnCount; ++column) {
            cells << lines.cell(row, column);
        }
        return cells;
    }

    RecordingMessages& messages;
    RecordingSaleActions actions;
    SaleLines lines;
    ProductQueries queries;
    SaleGridController grid;
    CodeEntry codeEntry;
};

// Runs once per engine with the sale test products in the business database.
class SaleDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder = std::make_unique<ProgramFolderFixture>(engine());
        folder->seed(saleTestProducts());
        data = &folder->openData();
        ASSERT_NE(folder->context().data, nullptr);
    }
    Database& db() { return data->ADOConnection1(); }

    std::unique_ptr<ProgramFolderFixture> folder;
    Tdata* data = nullptr;
};
