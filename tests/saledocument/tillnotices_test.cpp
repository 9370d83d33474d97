#include "saledocument/tillnotices.h"

#include <gtest/gtest.h>

namespace {

const QString kReceiptsOff =
    QStringLiteral("本单未打印小票：小票打印未开启，需要时请在 设 置[F5] 中勾选“结账完打印小票”");

SettlementOutcome outcome(bool receiptsOff, const QString& drawerFailure = QString()) {
    SettlementOutcome settled;
    settled.receiptsOff = receiptsOff;
    settled.drawerFailure = drawerFailure;
    return settled;
}

// After each completed sale: a drawer that stayed shut every time, receipts that are off the
// first time only, and nothing when all went as set.
TEST(TillNotices, TheStatusLineTellsAShutDrawerAlwaysAndReceiptsOffOnce) {
    TillNotices notices;
    const QString shut = QStringLiteral("钱箱未能打开：/dev/lp0: Permission denied");
    const struct {
        SettlementOutcome settled;
        std::optional<QString> said;
    } sales[] = {
        {outcome(false), std::nullopt},
        {outcome(true), kReceiptsOff},
        {outcome(true), std::nullopt},
        {outcome(true, QStringLiteral("/dev/lp0: Permission denied")), shut},
        {outcome(false, QStringLiteral("/dev/lp0: Permission denied")), shut},
    };
    int sale = 0;
    for (const auto& s : sales) {
        EXPECT_EQ(notices.afterSettlement(s.settled), s.said) << ++sale;
    }
    TillNotices fresh;
    EXPECT_EQ(fresh.afterSettlement(outcome(true, QStringLiteral("/dev/lp0: Permission denied"))),
              shut + QStringLiteral("；") + kReceiptsOff);
}

}  // namespace
