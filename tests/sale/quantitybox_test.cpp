/*
 * Checks the quantity box's two rules: which typed characters it lets through, and what text and
 * message it keeps when the cashier leaves the box.
 */
#include "sale/quantitybox.h"

#include <gtest/gtest.h>

namespace {

TEST(QuantityBox, TakesDigitsPointAndErasingOnly) {
    for (QChar ch : QStringLiteral("0123456789.\b\x7f")) {
        EXPECT_TRUE(quantitybox::accepts(ch)) << int(ch.unicode());
    }
    // Signs, letters, exponent marks, space and both ASCII and full-width commas are refused, so a
    // sign or scientific notation cannot be typed.
    for (QChar ch : QStringLiteral("-+a eE,，数")) {
        EXPECT_FALSE(quantitybox::accepts(ch)) << int(ch.unicode());
    }
}

TEST(QuantityBox, LeavingTheBoxKeepsAPositiveQuantityOnly) {
    const struct {
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {"2", "2", ""},
        {"0.5", "0.5", ""},
        {"", "1", ""},
        {"  ", "1", ""},
        {"0", "1", "数量不能小于零!"},
        {"0.00", "1", "数量不能小于零!"},
        {"1.2.3", "1", ""},
        {".", "1", ""},
    };
    for (const auto& c : cases) {
        // Zero falls back to 1 with a message; blank or unparsable text falls back to 1 silently.
        const quantitybox::Left left = quantitybox::left(QString::fromUtf8(c.typed));
        EXPECT_EQ(left.text, QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(left.message, QString::fromUtf8(c.message)) << c.typed;
    }
}

}  // namespace
