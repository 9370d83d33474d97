/*
 * Builds the one status-line sentence after a settlement: a drawer failure each time one is
 * reported, and the receipts-off notice only once per TillNotices object, joined by a semicolon.
 */
#include "saledocument/tillnotices.h"

#include <QStringList>

namespace {

const QString kDrawerShut = QStringLiteral("钱箱未能打开：%1");
const QString kReceiptsOff =
    QStringLiteral("本单未打印小票：小票打印未开启，需要时请在 设 置[F5] 中勾选“结账完打印小票”");

}  // namespace

std::optional<QString> TillNotices::afterSettlement(const SettlementOutcome& outcome) {
    QStringList said;
    if (!outcome.drawerFailure.isEmpty()) {
        said << drawerShut(outcome.drawerFailure);
    }
    // The flag is set as the notice is added, so later settlements with receipts off add nothing.
    if (outcome.receiptsOff && !m_receiptsOffTold) {
        m_receiptsOffTold = true;
        said << kReceiptsOff;
    }
    if (said.isEmpty()) {
        return std::nullopt;
    }
    return said.join(QStringLiteral("；"));
}

QString TillNotices::drawerShut(const QString& reason) {
    return kDrawerShut.arg(reason);
}
