#include "documents/storeddocument.h"

#include "documents/saledocumentheader.h"

QString StoredDocument::statusText() const {
    return approvalFlag.trimmed() == QStringLiteral("1") ? QStringLiteral("已审核")
                                                         : QStringLiteral("未审核");
}

void StoredDocument::applyTo(SaleDocumentHeader& header) const {
    header.number = number;
    header.operatorName = operatorName;
    header.salesperson = salesperson;
    header.account = account;
    header.hiddenAmount = hiddenAmount;
    header.invoice = invoice;
    header.summary = summary;
    header.cardNo = cardNo;
    header.warehouseBox = warehouseBox;
    header.remark = remark;
    header.date = date;
    header.time = time;
}
