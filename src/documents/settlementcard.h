#pragma once

#include <QString>

#include <optional>

class Database;

// The member card as the settlement dialog shows it beside a card payment: holder, stored
// value and telephone, read from 会员 by card number.
struct SettlementCard {
    QString holder;   // 持卡人姓名
    QString balance;  // 购物目的 in its shortest number form, or as stored when no number
    QString phone;    // 电话
    // 购物目的 as a number; nullopt when what is stored is not one.
    std::optional<double> balanceValue;

    // The card numbered `cardNo` (trimmed); nullopt when there is none. DbError on failure.
    static std::optional<SettlementCard> find(Database& db, const QString& cardNo);
};
