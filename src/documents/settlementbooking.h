#pragma once

#include "documents/settlementrequest.h"

#include <QDateTime>
#include <QString>

class Database;

// The database side of a confirmed cash settlement: the cash-journal row, the receiving
// account's balance raised by the amount due, and for a member-card payment the card charged
// with the amount paid and credited with the document's points. Runs inside the caller's
// transaction (CompletedSale). Throws DbError or SaleDocumentError (no account, no balance
// row, a figure that is not a number, paid less than due).
//
// Points: the document's lines grouped by product; a product whose 积分 is 0 earns its amount,
// any other earns its amount divided by 积分 with the fraction dropped (on every engine). When
// no line meets a product the document earns 0 points and the card is still charged.
class SettlementBooking {
public:
    SettlementBooking(Database& db, QString shortDateFormat, QDateTime now);

    SettlementBooked book(const QString& settlementDocNo, const SettlementRequest& request);
    // The points the stored document earns, in the shortest general form.
    QString documentPoints(const QString& settlementDocNo);

private:
    double balanceOf(const QString& account);
    void chargeCard(const QString& cardNo, double paid, const QString& points);

    Database& m_db;
    QString m_shortDateFormat;
    QDateTime m_now;
};
