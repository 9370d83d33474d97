#include "sale/typeahead.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(TypeAhead, KeepsPrintableKeysAndSplitsThemAtEachEnter) {
    const struct {
        const char* typed;  // \r is Enter
        const char* kept;   // which keys were kept: k kept, - left to the box
        QStringList entries;
        const char* rest;
    } cases[] = {
        {"6901001\r", "kkkkkkkk", {"6901001"}, ""},
        {"\r", "-", {}, ""},  // Enter alone only closes the box
        {"12\r\r34\r", "kkk-kkk", {"12", "34"}, ""},
        {"12 3\r", "kk-kk", {"123"}, ""},  // the space bar presses the button
        {"A-b/\r", "kkkkk", {"A-b/"}, ""},
        {"69010", "kkkkk", {}, "69010"},
        {"1\r2", "kkk", {"1"}, "2"},
        {"\t1\x1b", "-k-", {}, "1"},
        {"条码\r", "kkk", {"条码"}, ""},
    };
    for (const auto& c : cases) {
        TypeAhead typeAhead;
        QString kept;
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            kept += typeAhead.keep(ch) ? u'k' : u'-';
        }
        EXPECT_EQ(kept, QString::fromUtf8(c.kept)) << c.typed;
        QStringList entries;
        while (const auto entry = typeAhead.takeEntry()) {
            entries << *entry;
        }
        EXPECT_EQ(entries, c.entries) << c.typed;
        EXPECT_EQ(typeAhead.takeRest(), QString::fromUtf8(c.rest)) << c.typed;
    }
}

}  // namespace
