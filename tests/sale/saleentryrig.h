#pragma once

#include "data/tdata.h"
#include "sale/codeentry.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "sale/saletestdata.h"
#include "salemodel/salelines.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"
#include "support/salelinecells.h"

#include <memory>

// The sale entry core on its own, over the business database of a test program folder with
// the sale test products: the screen is a recorder.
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

    void scan(const QString& text) { codeEntry.enter(text); }
    QString cell(int row, int column) const { return lines.cell(row, column); }
    QStringList line(int row) const { return cellsOf(lines, row); }
    // Writes the texts of columns 1 to 8 into a line.
    void setLine(int row, const QStringList& cells) { lines.setLine(row, lineFromCells(cells)); }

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
