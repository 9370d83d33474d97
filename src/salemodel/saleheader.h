#pragma once

#include "salemodel/memberstate.h"

#include <QDateTime>
#include <QString>

// The header of the sale document on the screen, as typed values. Texts are kept as entered or
// loaded; the save trims them where the stored form asks for it.
struct SaleHeader {
    QString number;        // 单号: "POS" and the stamp of the document's start
    QDateTime started;     // 日期 and 时间: when the document was started or reopened
    QString operatorName;  // 操作员: the operator the document carries
    QString salesperson;   // 业务员: the salesperson box
    QString account;       // 帐户 of a loaded document
    QString warehouseBox;  // 货位 of a loaded document
    QString summary = QStringLiteral("销售");  // 摘要
    QString remark;                            // 备注
    QString invoice;                           // 发票号码
    double received = 0;                       // 本次收款: 0 in every front-desk sale
    double quantityTotal = 0;                  // 数量合计: the screen never sums quantities
    bool approved = false;                     // 审核标志 of a loaded document
    // "本单现金收款": a checkout goes on to the cash settlement. Nothing turns it off.
    bool cashSettlement = true;
    MemberState member;
};
