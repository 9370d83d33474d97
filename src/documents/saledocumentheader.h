#pragma once

#include <QString>

// The header of the sale document on the screen, as the sale screen holds it in its boxes.
// Saving reads it; a save may give it a fresh number and fills an empty member discount with
// "0". Every text is kept as shown; the operations trim where the stored form asks for it.
struct SaleDocumentHeader {
    QString number;          // Label20: "POS" and the stamp of the document's start
    QString cardNo;          // Edit1: member card number (销售主.发票号), or empty
    QString memberName;      // Edit3
    QString memberLevel;     // Edit4 (销售子.客户编码)
    QString memberDiscount;  // Edit14: the member's discount factor as text
    QString warehouseBox;    // ComboBox3 (销售主.货位)
    QString account;         // ComboBox2 (销售主.帐户)
    QString quantityTotal;   // Edit6 (销售主.数量合计)
    QString totalText;       // txtedit: the grand total as shown (销售主.金额合计)
    QString hiddenAmount;    // Edit2 (销售主.本次收款)
    QString date;            // Edit9: yyyy-MM-dd of the document's start or reopening
    QString time;            // Edit10: hh:mm:ss of the same moment
    QString operatorName;    // Edit11: the operator the document carries (销售主.操作员)
    QString salesperson;     // ComboBox1
    QString summary = QStringLiteral("销售");  // ComboBox4
    QString remark;                            // ComboBox5
    QString invoice;                           // Edit5 (销售主.发票号码)
    // "0": a new document; "1": a stored document reopened for change.
    QString docEditMode = QStringLiteral("0");
    // 默认资料表.POS仓库: the warehouse the lines leave from.
    QString posWarehouse;
    // The signed-on operator (OperatorName, OperatorNo): the operation log and the receipt.
    QString signedOnName;
    QString signedOnNo;

    bool isNew() const { return docEditMode.trimmed() == QStringLiteral("0"); }
};
