#pragma once

#include <QString>

#include <optional>

class Database;
class ProductCopy;

// A member card as the sale screen reads it.
struct MemberCard {
    QString cardNo;  // 卡号
    QString name;    // 持卡人姓名
    QString level;   // 会员售价, as stored
};

// The member look-ups of the sale screen, every value bound. DbError propagates. Given a
// ProductCopy, a server that cannot be reached is answered by the copy (ProductCopy::read).
class MemberCards {
public:
    // `copy` (not owned) may be null: no answers while the server cannot be reached.
    explicit MemberCards(Database& db, ProductCopy* copy = nullptr) : m_db(db), m_copy(copy) {}

    // The card whose 卡号 is `cardNo`.
    std::optional<MemberCard> card(const QString& cardNo);
    // The 折扣 of the 会员活动 row whose 会员类型 is `level` followed by "折扣"; nullopt when
    // there is none, or its 折扣 is empty or no number.
    std::optional<double> levelDiscount(const QString& level);

private:
    Database& m_db;
    ProductCopy* m_copy;
};
