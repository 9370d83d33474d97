#pragma once

#include "salemodel/saleheader.h"
#include "salemodel/saleline.h"

#include <QString>
#include <QVector>

// Who sells, and from where: the signed-on operator and the front desk's warehouse.
struct SaleTill {
    QString posWarehouse;  // 默认资料表.POS仓库: the warehouse the lines leave from
    QString operatorNo;    // OperatorNo: the operation log and the receipt
    QString operatorName;  // OperatorName
};

// The codes a booked sale gives its rows: the cash receipt's "SK" code (现金明细表.编码, 销售收款表
// .收款单编码), the journal row's "ZDBM" code and the receivable's "YS" code. Empty ones are
// claimed from the database when the sale is booked; a till that makes its own codes (unique by
// its station number) gives them here, so that a sale booked again later carries the same ones.
struct SaleCodes {
    QString receipt;
    QString journal;
    QString receivable;

    bool operator==(const SaleCodes&) const = default;
};

// The sale as it is saved and booked: what the screen holds of it, as values.
struct SaleRecord {
    SaleHeader header;
    // The lines in grid order: row n at index n - 1, the empty input line included.
    QVector<SaleLine> lines;
    // The grand total the screen shows (GrandTotal).
    double total = 0;
    // A stored document reopened for change (DocEditMode "1"): a save replaces its rows.
    bool reopened = false;
    SaleTill till;
    SaleCodes codes;
};
