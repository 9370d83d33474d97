#pragma once

#include <QString>

// One row of the open-document list: the stored header as the sale screen shows it.
struct StoredDocument {
    QString number;        // 单号
    QString customerName;  // 客户名称
    QString customerCode;  // 客户编码
    QString operatorName;  // 操作员
    QString salesperson;   // 业务员
    QString approvalFlag;  // 审核标志
    QString date;          // 日期 as text
    QString time;          // 时间 as hh:mm:ss
    QString account;       // 帐户
    QString hiddenAmount;  // 本次收款, shortest form
    QString invoice;       // 发票号码
    QString summary;       // 摘要
    QString cardNo;        // 发票号: the member card number
    QString warehouseBox;  // 货位
    QString remark;        // 备注

    // Edit8: "已审核" for an approved document, else "未审核".
    QString statusText() const;
};
