#include "common/pickrecord.h"

#include <gtest/gtest.h>

namespace {

const QString kWarehouse = QStringLiteral("门店仓库");

QString record(const char* code, const char* unit, const char* price, const char* name) {
    return pickrecord::build(QString::fromUtf8(code), QString::fromUtf8(unit),
                             QString::fromUtf8(price), QString::fromUtf8(name), kWarehouse)
        .value_or(QString());
}

TEST(PickRecord, IsTheTaggedTextTheSaleScreenReads) {
    EXPECT_EQ(pickrecord::build(QStringLiteral("0101"), QStringLiteral("瓶/12"), 6.8,
                                QStringLiteral(" 可乐 330ml "), QStringLiteral(" 门店仓库 ")),
              QStringLiteral("$11#0101$22#瓶$33#1$55#门店仓库$66#$77#1$88#6.8$99#可乐 330ml$00#"));
    // The unit is cut to its first two GBK bytes; a price as PostgreSQL's numeric reads it
    // keeps no trailing zeros.
    EXPECT_EQ(pickrecord::read(record("P1", "kg", "3.5000", "面"))->unit, QStringLiteral("kg"));
    EXPECT_EQ(pickrecord::read(record("P1", "kgs", "3.5000", "面"))->unit, QStringLiteral("kg"));
    EXPECT_EQ(pickrecord::read(record("P1", "斤/2", "3.5000", "面"))->price, QStringLiteral("3.5"));
}

TEST(PickRecord, NoRecordForANullUnitOrName) {
    EXPECT_FALSE(
        pickrecord::build(QStringLiteral("P1"), QVariant(), 1, QStringLiteral("面"), kWarehouse));
    EXPECT_FALSE(
        pickrecord::build(QStringLiteral("P1"), QStringLiteral("个"), 1, QVariant(), kWarehouse));
    // Empty is not NULL: the record is built.
    EXPECT_TRUE(pickrecord::build(QStringLiteral("P1"), QString(QLatin1String("")), QVariant(),
                                  QString(QLatin1String("")), kWarehouse));
}

TEST(PickRecord, ReadsBackWhatWasWrittenAndNothingHalfRead) {
    const auto back = pickrecord::read(record("P'1", "个", "2.5", "O'Brien 面包"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, QStringLiteral("P'1"));
    EXPECT_EQ(back->unit, QStringLiteral("个"));
    EXPECT_EQ(back->price, QStringLiteral("2.5"));
    EXPECT_EQ(back->name, QStringLiteral("O'Brien 面包"));

    const QString whole = record("P1", "个", "2.5", "面包");
    const QString broken[] = {
        QString(),
        whole.left(whole.size() - 4),                        // no end tag
        QString(whole).remove(QStringLiteral("$22#")),       // no unit tag
        QStringLiteral("$22#个$11#P1$33#1$88#2$99#面$00#"),  // tags out of order
    };
    for (const QString& text : broken) {
        EXPECT_FALSE(pickrecord::read(text)) << text.toStdString();
    }
}

TEST(PickRecord, ATickStartsAfreshOnASingleSelectionAndTogglesOtherwise) {
    const QString a = record("A", "个", "1", "a");
    const QString b = record("B", "个", "1", "b");
    const QString c = record("C", "个", "1", "c");
    QStringList list;
    pickrecord::tick(list, 1, a, true);
    pickrecord::tick(list, 2, b, true);
    pickrecord::tick(list, 3, c, true);
    EXPECT_EQ(list, (QStringList{a, b, c}));
    pickrecord::tick(list, 2, b, false);  // Ctrl+click on a ticked row
    EXPECT_EQ(list, (QStringList{a, c}));
    pickrecord::tick(list, 2, b, false);  // a record not in the list is passed over
    EXPECT_EQ(list, (QStringList{a, c}));
    pickrecord::tick(list, 1, b, true);  // a plain click
    EXPECT_EQ(list, QStringList{b});
    pickrecord::tick(list, 1, std::nullopt, true);  // a row without a record changes nothing
    EXPECT_EQ(list, QStringList{b});
}

}  // namespace
