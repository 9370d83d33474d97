#pragma once

#include "documents/settlementrequest.h"
#include "salemodel/salerecord.h"

#include <QDateTime>
#include <QString>

class Database;
class TableRow;

// The database side of a confirmed cash settlement: the cash-journal row, the receiving
// account's balance raised by the amount due, and for a member-card payment the card charged
// with the amount paid and credited with the document's points. Runs inside the caller's
// transaction (CompletedSale), which holds the claim lock for the "SK" and "ZDBM" codes.
// Throws DbError or SaleDocumentError (no account, no balance row, a figure that is not a
// number, paid less than due, a card whose stored value does not cover the amount paid:
// "会员卡账号余额不足!请充值").
//
// The journal's 余额 is the account's balance after this settlement's own raise, read by the
// raise itself.
//
// Points: the document's lines grouped by product; a product whose 积分 is 0 earns its amount,
// any other earns its amount divided by 积分 with the fraction dropped (on every engine). When
// no line meets a product the document earns 0 points and the card is still charged.
class SettlementBooking {
public:
    SettlementBooking(Database& db, QString shortDateFormat, QDateTime now);

    // What every settlement must hold: an account, and a payment that covers the amount due;
    // a refund (an amount due below zero) is paid exactly, in cash. SaleDocumentError
    // otherwise.
    static void check(const SettlementRequest& request);
    // `codes` gives the receipt's and the journal row's codes, or leaves them to be claimed.
    SettlementBooked book(const QString& settlementDocNo, const SettlementRequest& request,
                          const SaleCodes& codes = {});
    // The points the stored document earns, in the shortest general form.
    QString documentPoints(const QString& settlementDocNo);

private:
    static void checkRefund(const SettlementRequest& request);
    double raiseBalance(const QString& account, double due);
    TableRow journalRow(const QString& receiptCode, const QString& autoCode, const QString& account,
                        double due, double balanceAfter);
    QString code(const QString& given, const QString& prefix, const QString& column);
    void chargeCard(const QString& cardNo, double paid, const QString& points);

    Database& m_db;
    QString m_shortDateFormat;
    QDateTime m_now;
};
