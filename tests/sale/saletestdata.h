#pragma once

#include "sale/salescreenactions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>

// Readable failure output for the texts of the sale tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Products of the sale tests. P001 is sold by the 瓶 and packed 12 to the 件, 4 件 to the 箱;
// P004 and P005 share one barcode; P007 is retired; Q000..Q009 (barcodes 69020000..69020009,
// prices 1..10) feed the scan bursts.
inline QString saleTestProducts() {
    QString script = QStringLiteral(
        "INSERT INTO 商品 (编码,条码,品名,单位,售价,换算数,柜组,备注,淘汰否) VALUES\n"
        "('P001','KL','可乐','瓶/12',3.5,'件箱','箱4件12瓶','6901001','否'),\n"
        "('P002','BG','饼干','包',6.8,'','','6901002','否'),\n"
        "('P003','YS','牙刷','支',2,'','','6901003','否'),\n"
        "('P004','XA','香皂甲','块',4,'','','6909999','否'),\n"
        "('P005','XB','香皂乙','块',5,'','','6909999','否'),\n"
        "('P006','KS','矿泉水','瓶',1.5,'件','件12','6901006','否'),\n"
        "('P007','JT','旧糖','袋',9,'','','6901007','是');\n"
        "INSERT INTO 商品 (编码,条码,品名,单位,售价,备注) VALUES\n");
    for (int i = 0; i < 10; ++i) {
        script += QStringLiteral("('Q00%1','Q%1','货品%1','个',%2,'6902000%1')%3\n")
                      .arg(i)
                      .arg(i + 1)
                      .arg(i < 9 ? QStringLiteral(",") : QStringLiteral(";"));
    }
    return script;
}

// Stands in for the sale screen: records what the core asked of it, in order.
class RecordingSaleActions : public SaleScreenActions {
public:
    void newDocument() override { calls << QStringLiteral("newDocument"); }
    void settle() override { calls << QStringLiteral("settle"); }
    void openDrawer() override { calls << QStringLiteral("openDrawer"); }
    void showCatalogue() override { calls << QStringLiteral("showCatalogue"); }
    void closeScreen() override { calls << QStringLiteral("closeScreen"); }
    void memberDiscountOn() override { calls << QStringLiteral("memberDiscountOn"); }
    void memberDiscountOff() override { calls << QStringLiteral("memberDiscountOff"); }
    void memberCard(const QString& cardNo) override {
        calls << QStringLiteral("memberCard:") + cardNo;
    }
    void openProductChooser(const QString& text) override {
        calls << QStringLiteral("openProductChooser:") + text;
    }
    QString quantityText() const override { return quantity; }
    void clearCodeBox() override { calls << QStringLiteral("clearCodeBox"); }
    void focusCodeBox() override { calls << QStringLiteral("focusCodeBox"); }
    void focusQuantityBox() override { calls << QStringLiteral("focusQuantityBox"); }
    void focusGrid() override { calls << QStringLiteral("focusGrid"); }
    void showGrandTotal(const QString& text) override { total = text; }
    std::optional<double> memberDiscountFactor() const override { return memberFactor; }
    bool mayEditPrices() override { return pricesRight; }
    void showUnitPrompt(const QString& text) override {
        prompt = text;
        promptVisible = true;
    }
    void hideUnitPrompt() override { promptVisible = false; }
    void setSearchButtonVisible(bool visible) override { searchButtonVisible = visible; }
    void gridEntered() override {}
    void display(const QString& value, const QString& mode) override {
        displayed << qMakePair(value, mode);
    }
    void returnModeChanged(bool on) override {
        calls << (on ? QStringLiteral("returnMode:on") : QStringLiteral("returnMode:off"));
    }
    void returnAgainstReceipt(const QString& number) override {
        calls << QStringLiteral("returnAgainstReceipt:") + number;
        if (receiptReturned) {
            receiptReturned(number);
        }
    }
    // Where a receipt scanned in return mode goes (the sale document, in its tests).
    std::function<void(const QString&)> receiptReturned;

    QStringList calls;
    QString quantity = QStringLiteral("1");
    QString total;
    std::optional<double> memberFactor;
    bool pricesRight = false;
    QString prompt;
    bool promptVisible = false;
    bool searchButtonVisible = false;
    QList<QPair<QString, QString>> displayed;
};
