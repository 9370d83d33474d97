#pragma once

#include <QList>
#include <QString>

#include <optional>

// A receipt line as a completed sale stored it.
struct ReceiptItem {
    QString name;  // 品名
    QString unit;  // 大单位
    double quantity = 0;
    double price = 0;
    double amount = 0;

    bool operator==(const ReceiptItem&) const = default;
};

// What a reprinted receipt shows of a completed sale, whichever store it was read from (the
// business database's rows or the till's journal).
struct ReceiptContent {
    QString number;      // 单号
    QString operatorNo;  // the selling operator's number (工号)
    QString time;        // 时间, yyyy-MM-dd hh:mm:ss: when the document was started
    QList<ReceiptItem> items;
    double total = 0;  // 金额合计
    QString cardNo;    // 发票号: the member card the sale carried
    // The member's discount factor, printed with two decimals ("0" without one).
    std::optional<double> discount;

    bool operator==(const ReceiptContent&) const = default;
};

// One completed sale in the reprint's list.
struct CompletedSaleListing {
    QString number;
    QString time;  // yyyy-MM-dd hh:mm:ss
    double total = 0;
    bool inJournal = false;  // still waiting in the till's journal for the server

    bool operator==(const CompletedSaleListing&) const = default;
};
