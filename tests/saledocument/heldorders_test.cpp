/*
 * Tests the sale document's held orders: stored documents whose 审核标志 is '0'. It covers holding,
 * voiding, walking them with previous and next, recalling, and the questions asked before unsaved
 * lines are thrown away. Each table-driven test first resets the shared fixture with
 * clearDocuments and the document's own setters, then builds the screen state for its case. Where
 * a case names a statement, a RefusingDatabase is kept alive only around the single call under
 * test. The test then checks the messages, the stored headers and lines, and the codes left on the
 * screen. Every test runs once for each engine in kAllEngines.
 */
#include "saledocument/saledocumentrig.h"

#include "support/recordinglog.h"

#include <functional>

namespace {

// The text handed to every RefusingDatabase here; the tests expect the document to show this same
// text among its errors, so the refusal's own wording reaches the cashier.
const QString kBusy = QStringLiteral("数据库正忙，请稍后再试。");
// The questions are compared with messages().questions in full, so each carries the "提示: " prefix
// the document puts before a question.
const QString kVoidQuestion = QStringLiteral("提示: 确实要作废本单据吗？");
const QString kRecallQuestion =
    QStringLiteral("提示: 屏幕上还有未保存的商品，取单会清除它们。确定要取单吗？");
const QString kLeaveQuestion =
    QStringLiteral("提示: 屏幕上还有未保存的商品，退出会清除它们。确定要退出收银吗？");

// Three open documents of 888 as earlier sessions left them, numbered in the order of their
// times.
const QString kFirst = QStringLiteral("POS20240105080000");
// Each number is POS followed by the date and time of its seeded 时间, so these three sort in the
// same order as their times.
const QString kSecond = QStringLiteral("POS20240105090000");
const QString kThird = QStringLiteral("POS20240105100000");

using HeldOrdersTest = SaleDocumentTest;

// In "held", one open header with flag "0" is stored and the screen is left with only an empty
// input line. A refused hold keeps the scanned P01 line and the document's number. "nothing
// scanned" also reports true but stores no header.
TEST_P(HeldOrdersTest, AHoldStoresTheSaleOpenOrSaysWhyNot) {
    const struct {
        const char* what;
        QStringList scans;
        std::function<void(HeldOrdersTest&)> before;
        QString refuse;
        bool held;          // hold() reports the sale gone from the screen
        QStringList said;   // messages and errors
        QStringList flags;  // 审核标志 of every stored header
        // Codes of the screen's lines after the hold; the empty string is the input line, so
        // {"P01", ""} means the scanned line is still there.
        QStringList codesAfter;
    } cases[] = {
        {"held", {"6900001", "6900002"}, {}, {}, true, {}, {"0"}, {""}},
        {"a return alone",
         {"/-", "6900001"},
         {},
         {},
         false,
         {QStringLiteral("本单合计金额不大于零，不能挂单!")},
         {},
         {"P01", ""}},
        {"nothing scanned", {}, {}, {}, true, {}, {}, {""}},
        {"member discount without a member",
         {"6900001"},
         [](HeldOrdersTest& t) { t.document->header().member.on = true; },
         {},
         false,
         {QStringLiteral("请输入会员姓名!")},
         {},
         {"P01", ""}},
        {"no front-desk defaults",
         {"6900001"},
         [](HeldOrdersTest& t) { t.document->setPosDefaults(QString(), QStringLiteral("现金")); },
         {},
         false,
         {QStringLiteral("请先设置好POS销售默认参数!")},
         {},
         {"P01", ""}},
        {"a database busy at the save",
         {"6900001"},
         {},
         QStringLiteral("insert into 销售子"),
         false,
         {kBusy},
         {},
         {"P01", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document, so the member switch, return mode, POS defaults and number
        // are put back before each one, or one case's setting would leak into the next.
        clearDocuments();
        document->header().member.on = false;
        document->grid().setReturnMode(false);
        document->setPosDefaults(QStringLiteral("门店仓库"), QStringLiteral("现金"));
        document->newDocument();
        scanAll(c.scans);
        // The hook runs after the scans, so it changes the state right before hold() and not the
        // way the lines were priced.
        if (c.before) {
            c.before(*this);
        }
        messages().clear();
        // Kept to check that a refused hold leaves the same document on the screen, with its
        // number unchanged.
        const QString started = number();
        bool held = false;
        {
            // The refusal lives only inside this block, around hold(); the checks below read the
            // database without it.
            std::unique_ptr<RefusingDatabase> refusing;
            if (!c.refuse.isEmpty()) {
                refusing = std::make_unique<RefusingDatabase>(c.refuse, kBusy);
            }
            held = document->hold();
        }

        EXPECT_EQ(held, c.held);
        EXPECT_EQ(messages().shown + messages().errors, c.said);
        EXPECT_EQ(flags(), c.flags);
        EXPECT_EQ(codes(), c.codesAfter);
        // Whether the hold succeeds or not, the screen stays ready for input and never shows a
        // reopened document.
        EXPECT_TRUE(entering());
        EXPECT_FALSE(reopened());
        if (!c.held) {
            EXPECT_EQ(number(), started);
        }
    }
}

TEST_P(HeldOrdersTest, AVoidDeletesOnlyTheOpenDocumentOnTheScreen) {
    const struct {
        const char* what;
        bool reopen;     // a stored document reopened; else a new one, never saved
        bool approved;   // another till approved it meanwhile
        bool answerYes;  // to "确实要作废本单据吗？"
        QString refuse;  // a statement the database refuses
        bool deleted;
        bool gone;  // the screen went on to a new document
        QStringList said;
    } cases[] = {
        // The stored document stands for one another till started in the same second.
        {"never saved", false, false, true, {}, false, true, {}},
        {"open", true, false, true, {}, true, true, {}},
        {"approved elsewhere",
         true,
         true,
         true,
         {},
         false,
         true,
         {QStringLiteral("此单据已被其他收银台审核，不能作废!")}},
        {"answered no", true, false, false, {}, false, false, {}},
        {"a database busy",
         true,
         false,
         true,
         QStringLiteral("delete from 销售"),
         false,
         false,
         {kBusy}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearDocuments();
        // Case by case the target is either the seeded kFirst, reopened with previous(), or the
        // number of a brand-new document scanned just now.
        QString target = kFirst;
        if (c.reopen) {
            seedOpenDocument(target, QStringLiteral("08:00:00"), 2);
            document->newDocument();
            document->previous();
            ASSERT_EQ(number(), target);
            ASSERT_TRUE(reopened());
        } else {
            document->newDocument();
            scan(QStringLiteral("6900001"));
            target = number();
            // Seeding after the scan gives the stored rows the screen's number, which is exactly
            // the clash the first case checks.
            seedOpenDocument(target, QStringLiteral("08:00:00"), 2);
        }
        if (c.approved) {
            // No WHERE clause is needed: the seeded document is the only header in the table.
            stored->exec(QStringLiteral("update 销售主 set 审核标志='1'"));
        }
        messages().clear();
        // One canned answer for the single void question; every case is asked it, including the
        // refused ones.
        messages().answers = {c.answerYes};
        {
            std::unique_ptr<RefusingDatabase> refusing;
            if (!c.refuse.isEmpty()) {
                refusing = std::make_unique<RefusingDatabase>(c.refuse, kBusy);
            }
            document->voidDocument();
        }

        EXPECT_EQ(messages().questions, QStringList{kVoidQuestion});
        EXPECT_EQ(messages().shown + messages().errors, c.said);
        // The seed has count 2, so a kept document is its header plus two P02 lines. The flag
        // shows "1" only where the approval was simulated.
        const Rows kept = {{target, c.approved ? "1" : "0"}, {target, "P02"}, {target, "P02"}};
        EXPECT_EQ(documents(), c.deleted ? Rows{} : kept);
        EXPECT_TRUE(entering());
        // A screen that moved on shows a fresh document; one that stayed still shows the reopened
        // target under its own number.
        EXPECT_EQ(reopened(), !c.gone);
        if (!c.gone) {
            EXPECT_EQ(number(), target);
        }
    }
}

TEST_P(HeldOrdersTest, PreviousAndNextWalkTheOpenDocumentsUntilARecallIsSettled) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
    seedOpenDocument(kSecond, QStringLiteral("09:00:00"), 2);
    seedOpenDocument(kThird, QStringLiteral("10:00:00"), 3);
    // The document's list of open documents is reloaded after the seeds; without this, previous
    // and next would not see them.
    document->ReloadOpenDocuments();
    // Each stored document brings its lines and an input line.
    const struct {
        void (SaleDocument::*step)();
        QString number;
        int lines;
    } steps[] = {
        {&SaleDocument::next, kSecond, 3},    {&SaleDocument::next, kThird, 4},
        {&SaleDocument::next, kThird, 4},     {&SaleDocument::previous, kSecond, 3},
        {&SaleDocument::previous, kFirst, 2}, {&SaleDocument::previous, kFirst, 2},
    };
    for (const auto& step : steps) {
        ((*document).*step.step)();
        SCOPED_TRACE(step.number.toStdString());
        EXPECT_EQ(number(), step.number);
        EXPECT_TRUE(reopened());
        EXPECT_TRUE(entering());
        EXPECT_EQ(codes().size(), step.lines);
        // Every seeded line is 面包, code P02, so a reopened document starts with P02.
        EXPECT_EQ(codes().first(), QStringLiteral("P02"));
    }

    // The view's canned choice makes recall() bring kSecond onto the screen, as the next check
    // confirms.
    view.heldChoice = kSecond;
    document->recall();
    EXPECT_EQ(number(), kSecond);
    EXPECT_TRUE(reopened());
    // From the recall on, the list holds the recalled document alone.
    document->next();
    EXPECT_EQ(number(), kSecond);
    // kSecond holds two 面包 at 5.50, a total of 11, so paying "11" settles it and its flag becomes
    // "1".
    view.paid = QStringLiteral("11");
    document->checkout();
    EXPECT_EQ(rows(QStringLiteral("select 审核标志 from 销售主 where 单号=?"), {kSecond}),
              Rows{{"1"}});

    // Once the recalled document is settled, both directions give a new, empty, unsaved document
    // whose number is none of the three seeded ones.
    for (auto step : {&SaleDocument::previous, &SaleDocument::next}) {
        ((*document).*step)();
        EXPECT_FALSE(reopened());
        EXPECT_EQ(codes(), QStringList{""});
        EXPECT_FALSE(QStringList({kFirst, kSecond, kThird}).contains(number()))
            << number().toStdString();
    }
}

// Counts 12, 3 and 9 give 13, 4 and 10 rows. The cursor must sit on the last row, the empty input
// row, at the Code column, so the next scan starts a new line.
TEST_P(HeldOrdersTest, AReopenedDocumentAlwaysGetsAnEmptyInputLine) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 12);
    seedOpenDocument(kSecond, QStringLiteral("09:00:00"), 3);
    seedOpenDocument(kThird, QStringLiteral("10:00:00"), 9);
    document->ReloadOpenDocuments();
    const struct {
        void (SaleDocument::*step)();
        QString number;
        int lines;
    } cases[] = {
        // A long document too: a scan on its last line would write over that line.
        {&SaleDocument::previous, kFirst, 13},
        {&SaleDocument::next, kSecond, 4},
        {&SaleDocument::next, kThird, 10},
    };
    for (const auto& c : cases) {
        ((*document).*c.step)();
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(number(), c.number);
        ASSERT_EQ(codes().size(), c.lines);
        EXPECT_EQ(codes().last(), QString());
        EXPECT_EQ(document->grid().CurRow(), c.lines);
        EXPECT_EQ(document->grid().CurCol(), int(SaleLines::Code));
    }
}

// A reopened document is stored again with the date and time of its reopening.
TEST_P(HeldOrdersTest, AReopenedDocumentIsDatedWhenItWasReopened) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
    document->ReloadOpenDocuments();
    // The start time is taken one second early, because a stamp cut to whole seconds could fall
    // just before the moment the test reads the clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    document->previous();
    ASSERT_EQ(number(), kFirst);
    EXPECT_GE(document->header().started, before);
    EXPECT_LE(document->header().started, QDateTime::currentDateTime());
    // Holding again writes today's date into 日期, replacing the seeded date.
    EXPECT_TRUE(document->hold());
    EXPECT_EQ(rows(QStringLiteral("select 日期 from 销售主 where 单号=?"), {kFirst}),
              Rows{{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}});
}

// Unsaved lines are thrown away only when the cashier says so; a database that cannot list
// the held orders leaves the sale where it is.
TEST_P(HeldOrdersTest, RecallAndLeavingAskBeforeUnsavedLinesGo) {
    const struct {
        const char* what;
        bool leave;    // leaving the screen; else a recall
        bool scanned;  // a line on the screen
        // Without an answer the check at the end expects no question at all; with one it expects
        // exactly the question for leaving or for recall.
        std::optional<bool> answer;
        QString refuse;
        bool proceeds;  // the recall dialog opened / leaving was allowed
        QStringList said;
        // Only the last two cases set this, reopening kFirst with recall() before anything is
        // scanned.
        bool held = false;  // the sale on the screen is a held order, reopened
    } cases[] = {
        {"recall, kept", false, true, false, {}, false, {}},
        {"recall, dropped", false, true, true, {}, true, {}},
        {"recall of an empty sale", false, false, std::nullopt, {}, true, {}},
        {"recall with a busy database",
         false,
         true,
         true,
         QStringLiteral("from 销售主"),
         false,
         {kBusy}},
        {"leaving, kept", true, true, false, {}, false, {}},
        {"leaving, dropped", true, true, true, {}, true, {}},
        {"leaving an empty sale", true, false, std::nullopt, {}, true, {}},
        {"leaving a held order as it was recalled", true, false, std::nullopt, {}, true, {}, true},
        {"leaving a held order with a line added", true, true, false, {}, false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearDocuments();
        document->newDocument();
        if (c.held) {
            seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
            view.heldChoice = kFirst;
            document->recall();
            ASSERT_TRUE(reopened());
        }
        if (c.scanned) {
            scan(QStringLiteral("6900001"));
        }
        messages().clear();
        // Answers are cleared so that a case expecting no question has no canned reply left over
        // from the one before.
        messages().answers.clear();
        if (c.answer) {
            messages().answers = {*c.answer};
        }
        view.recallDialogs = 0;
        // The count and choice are reset so that only this case's recall is counted, and the
        // dialog returns no document.
        view.heldChoice.reset();
        bool proceeded = false;
        {
            std::unique_ptr<RefusingDatabase> refusing;
            if (!c.refuse.isEmpty()) {
                refusing = std::make_unique<RefusingDatabase>(c.refuse, kBusy);
            }
            if (c.leave) {
                proceeded = document->mayLeave();
            } else {
                document->recall();
                // A recall counts as going ahead when its dialog opened once. In "recall with a
                // busy database" the refused listing keeps it shut, even though the cashier said
                // yes.
                proceeded = view.recallDialogs == 1;
            }
        }

        const QString question = c.leave ? kLeaveQuestion : kRecallQuestion;
        EXPECT_EQ(messages().questions, c.answer ? QStringList{question} : QStringList{});
        EXPECT_EQ(proceeded, c.proceeds);
        EXPECT_EQ(messages().errors, c.said);
        // Held cases are skipped here because their first line is the reopened P02, not the
        // scanned P01.
        if (!c.held) {
            // Only a recall that goes ahead clears the screen. mayLeave may return true while the
            // P01 line still stays on the screen.
            const bool linesGone = c.proceeds && !c.leave;
            EXPECT_EQ(codes().first(), linesGone || !c.scanned ? QString() : QStringLiteral("P01"));
        }
    }
}

// Every way of putting another sale on the screen asks before unsaved lines go, as recall and
// leaving always did; a sale the cashier lets go is written to the log with what replaced it.
TEST_P(HeldOrdersTest, EveryWayOfReplacingTheSaleAsksAndLogsWhatWentAway) {
    const struct {
        const char* what;  // the log's word for it
        std::function<void(HeldOrdersTest&)> run;
        QString question;
        bool replaces;  // a Yes puts another sale on the screen
    } ways[] = {
        {"new document", [](HeldOrdersTest& t) { t.document->clearScreen(); },
         QStringLiteral("屏幕上还有未保存的商品，清屏会清除它们。确定要清屏吗？"), true},
        {"previous", [](HeldOrdersTest& t) { t.document->previous(); },
         QStringLiteral("屏幕上还有未保存的商品，调出上一单会清除它们。确定要调出上一单吗？"),
         true},
        {"next", [](HeldOrdersTest& t) { t.document->next(); },
         QStringLiteral("屏幕上还有未保存的商品，调出下一单会清除它们。确定要调出下一单吗？"),
         true},
        {"recall", [](HeldOrdersTest& t) { t.document->recall(); },
         QStringLiteral("屏幕上还有未保存的商品，取单会清除它们。确定要取单吗？"), true},
        {"handover",
         [](HeldOrdersTest& t) {
             // The lines go once the handover is recorded, not at the question.
             if (t.document->mayHandOver()) {
                 // The discard is logged only after the handover is recorded; a No from
                 // mayHandOver leaves the sale untouched.
                 t.document->handedOver();
             }
         },
         QStringLiteral("屏幕上还有未保存的商品，交班后程序结束会清除它们。确定要交班吗？"), false},
        {"leaving", [](HeldOrdersTest& t) { t.document->mayLeave(); },
         QStringLiteral("屏幕上还有未保存的商品，退出会清除它们。确定要退出收银吗？"), false},
    };
    for (const auto& way : ways) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(way.what) + (yes ? ", yes" : ", no"));
            clearDocuments();
            // A stored open document is seeded and listed so that previous and next have another
            // sale to bring onto the screen.
            seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
            document->ReloadOpenDocuments();
            document->newDocument();
            scan(QStringLiteral("6900001"));
            messages().clear();
            messages().answers = {yes};
            view.heldChoice.reset();
            // The log records entries only while it is in scope, which here is the one call under
            // test.
            RecordingLog log;
            way.run(*this);

            EXPECT_EQ(messages().questions, QStringList{QStringLiteral("提示: ") + way.question});
            QStringList discarded;
            for (const LogEntry& entry : log.entries) {
                if (entry.topic == QStringLiteral("sale") &&
                    entry.text.startsWith(QStringLiteral("discarded "))) {
                    discarded << entry.text;
                }
            }
            ASSERT_EQ(discarded.size(), yes ? 1 : 0);
            if (yes) {
                // One 矿泉水 at 3.50 gives the total 3.5. The entry ends with the way's own name, so
                // each way is told apart in the log.
                EXPECT_TRUE(discarded[0].contains(QStringLiteral(" total 3.5 operator 888: ") +
                                                  QString::fromUtf8(way.what)))
                    << discarded[0].toStdString();
            }
            // Handover and leaving never put another sale on the screen, so their line survives
            // even a Yes.
            const bool kept = !yes || !way.replaces;
            EXPECT_EQ(codes().first(), kept ? QStringLiteral("P01") : codes().first());
            // When the sale is replaced, the first line is no longer the scanned P01.
            if (!kept) {
                EXPECT_NE(codes().first(), QStringLiteral("P01"));
            }
        }
    }
}

// After a hold and after a cancelled settlement the status line says where the sale went.
TEST_P(HeldOrdersTest, TheStatusLineSaysWhereAHeldOrUnsettledSaleWent) {
    scan(QStringLiteral("6900001"));
    const QString held = number();
    ASSERT_TRUE(document->hold());
    // The message names the held number captured before the hold, and the key that brings it back.
    EXPECT_EQ(view.status, QStringList{QStringLiteral("已挂单 %1，按 F9 调出").arg(held)});

    view.status.clear();
    scan(QStringLiteral("6900002"));
    // With no amount paid, settlement is cancelled. The sale is still stored as a held order and
    // stays on the screen, reopened.
    view.paid.reset();
    document->checkout();
    ASSERT_TRUE(reopened());
    EXPECT_EQ(
        view.status,
        QStringList{QStringLiteral("未收款：%1 已保存为挂单，仍在屏幕上，可继续录入或按 F8 收银")
                        .arg(number())});

    view.status.clear();
    // A completed payment leaves the status line empty.
    view.paid = QStringLiteral("100");
    document->checkout();
    EXPECT_EQ(view.status, QStringList());
}

// Every test runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, HeldOrdersTest, kAllEngines, engineName);

}  // namespace
