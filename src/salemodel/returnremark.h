#pragma once

#include <QString>

// How a return against a receipt names the sale it takes goods back from: the return's 销售主
// 备注 reads "退货 原单号:" and the original's number, which the back office shows as it is and
// the till reads back when it books the return or recalls it.
namespace returnremark {

// The 备注 of a return against the sale `originalNumber`.
QString of(const QString& originalNumber);
// The original's number a 备注 names; empty when the 备注 is not that of a return against a
// receipt.
QString originalOf(const QString& remark);

}  // namespace returnremark
