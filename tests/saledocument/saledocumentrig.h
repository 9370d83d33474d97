#pragma once

#include "data/database.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "documents/settlementamounts.h"
#include "operators/operationlog.h"
#include "platform/coreerror.h"
#include "platform/numbers.h"
#include "sale/codeentry.h"
#include "sale/productqueries.h"
#include "sale/saletestdata.h"
#include "saledocument/documentshop.h"
#include "saledocument/saledocument.h"
#include "saledocument/saledocumentview.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"

#include <memory>

// Stands in for the sale screen's side of the document: keeps what it was shown and answers
// the settlement and recall dialogs on cue. The settlement is paid with `paid` (the dialog's
// booking runs for real) or cancelled without it; a refused booking is recorded and the
// cashier then cancels.
class RecordingDocumentView : public SaleDocumentView {
public:
    void SetInputsEnabled(bool on) override { inputsEnabled = on; }
    void showHeader(const SaleHeader&) override {}
    void UpdateMemberInputs() override {}
    void showGrandTotal(const QString& text) override { total = text; }
    void setSearchButtonVisible(bool) override {}
    void clearCodeBox() override {}
    void focusCodeBox() override {}
    void focusMemberName() override { memberNameFocused = true; }
    void display(const QString&, const QString&) override {}
    void showPayment(const QString& paidText, const QString& change) override {
        payment = {paidText, change};
    }
    void showStatus(const QString& text) override { status << text; }
    std::optional<SettlementOutcome> runSettlementDialog(const SettlementInputs& inputs,
                                                         const Book& book) override {
        dueAsked << num::general(inputs.due);
        cardsAsked << inputs.cardNo;
        if (!paid) {
            return std::nullopt;
        }
        SettlementRequest request;
        request.due = inputs.due;
        // A refund pays out the amount due, as the dialog does.
        request.paid = inputs.due < 0 ? inputs.due : SettlementAmounts::paid(*paid).value();
        request.paidText = inputs.due < 0 ? num::general(inputs.due) : *paid;
        request.cardPayment = payByCard;
        request.cardNo = inputs.cardNo;
        request.account = inputs.account;
        try {
            const SettlementBooked booked = book(request);
            SettlementOutcome outcome;
            outcome.receiptCode = booked.receiptCode;
            outcome.payDestination = booked.payDestination;
            outcome.paid = request.paid;
            outcome.paidText = request.paidText;
            outcome.change = SettlementAmounts::change(inputs.due, request.paid);
            return outcome;
        } catch (const CoreError& e) {
            refusals << e.message();
        }
        return std::nullopt;
    }
    std::optional<QString> chooseHeldOrder(const QString&) override {
        ++recallDialogs;
        return heldChoice;
    }

    bool inputsEnabled = false;
    bool memberNameFocused = false;
    QString total;
    QStringList dueAsked;
    QStringList cardsAsked;  // the member card handed to each settlement dialog
    QStringList refusals;
    QStringList payment;
    QStringList status;
    std::optional<QString> paid;
    bool payByCard = false;  // the member card pays (the card handed to the dialog)
    std::optional<QString> heldChoice;
    int recallDialogs = 0;
};

// While it lives, every statement that contains `fragment` (compared without case) is refused
// with `message`, as a busy or lost database refuses it.
class RefusingDatabase {
public:
    RefusingDatabase(const QString& fragment, const QString& message) {
        s_fragment = fragment;
        s_message = message;
        Database::setStatementHook(&refuse);
    }
    ~RefusingDatabase() { Database::setStatementHook(nullptr); }
    RefusingDatabase(const RefusingDatabase&) = delete;
    RefusingDatabase& operator=(const RefusingDatabase&) = delete;

private:
    static void refuse(const QString& sql) {
        if (sql.contains(s_fragment, Qt::CaseInsensitive)) {
            throw DbError(s_message);
        }
    }
    static inline QString s_fragment;
    static inline QString s_message;
};

// The sale document over the document shop on one engine, with the code box's rules to scan
// into it, signed on as 888 with the shop's front-desk defaults and a first new document. What
// it stored is read back through a connection of the test's own.
class SaleDocumentTest : public EngineTest {
protected:
    using Rows = QList<QStringList>;

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder = std::make_unique<ProgramFolderFixture>(engine());
        folder->seed(kDocumentShop);
        Database& db = folder->openData().ADOConnection1();
        stored = folder->openBusinessDatabase();
        ASSERT_TRUE(stored);
        queries = std::make_unique<ProductQueries>(db);
        const DocumentStation station{folder->context().data->accountSetFolder(),
                                      folder->context().station.shortDateFormat, computerName()};
        document =
            std::make_unique<SaleDocument>(db, station, *queries, actions, view, folder->messages);
        codeEntry =
            std::make_unique<CodeEntry>(document->grid(), *queries, actions, folder->messages);
        document->setOperator(QStringLiteral("888"), QStringLiteral("系统管理员"));
        document->setPosDefaults(QStringLiteral("门店仓库"), QStringLiteral("现金"));
        document->ReloadOpenDocuments();
        document->newDocument();
    }
    void TearDown() override { Database::setStatementHook(nullptr); }

    // A scan into the code box.
    void scan(const QString& text) { codeEntry->enter(text); }
    void scanAll(const QStringList& texts) {
        for (const QString& text : texts) {
            scan(text);
        }
    }
    // The code column of every line on the screen.
    QStringList codes() const {
        QStringList all;
        for (int row = 1; row <= document->lines().lastRow(); ++row) {
            all << document->lines().cell(row, SaleLines::Code);
        }
        return all;
    }
    bool entering() const { return document->entryMode() == EntryMode::Entering; }
    bool reopened() const { return document->docEditMode() == DocEditMode::Reopened; }
    const QString& number() const { return document->header().number; }

    Rows rows(const QString& sql, const QVariantList& params = {}) {
        return storedRows(*stored, sql, params);
    }
    Rows documents() { return storedDocuments(*stored); }
    QStringList flags() {
        QStringList all;
        for (const QStringList& row :
             rows(QStringLiteral("select 审核标志 from 销售主 order by 单号"))) {
            all << row[0];
        }
        return all;
    }

    void seedOpenDocument(const QString& docNo, const QString& time, int count) {
        folder->seed(openDocumentScript(docNo, time, count));
    }
    void clearDocuments() {
        folder->seed(QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\n"));
    }

    RecordingMessages& messages() { return folder->messages; }

public:
    // Open to the cases' set-up steps.
    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<Database> stored;
    std::unique_ptr<ProductQueries> queries;
    RecordingSaleActions actions;
    RecordingDocumentView view;
    std::unique_ptr<SaleDocument> document;
    std::unique_ptr<CodeEntry> codeEntry;
};
