/*
 * Checks PagedListModel::displayText for each Format, one table row per case.
 */
#include "common/pagedlistmodel.h"

#include <gtest/gtest.h>

namespace {

using Format = PagedListModel::Format;

// Money rounds to two decimals, with the yuan sign and thousands groups and any minus before the
// sign. General drops trailing zeros. A null value shows as empty, and a text that is not a number
// shows as stored.
TEST(PagedListModel, DisplayFormats) {
    const struct {
        QVariant value;
        Format format;
        const char* shown;
    } cases[] = {
        {1234.5, Format::Money, "￥1,234.50"},
        {QStringLiteral("1234567.8900"), Format::Money, "￥1,234,567.89"},
        {-5, Format::Money, "-￥5.00"},
        {0.005, Format::Money, "￥0.01"},
        {999.999, Format::Money, "￥1,000.00"},
        {1234567.891, Format::OneDecimal, "1,234,567.9"},
        {-1234, Format::OneDecimal, "-1,234.0"},
        {2.675, Format::TwoDecimals, "2.68"},
        {QStringLiteral("6.8000"), Format::General, "6.8"},
        {QVariant(), Format::Money, ""},
        {QStringLiteral("面议"), Format::Money, "面议"},  // a text in a number column as stored
        {QStringLiteral("0101"), Format::Text, "0101"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PagedListModel::displayText(c.value, c.format), QString::fromUtf8(c.shown))
            << c.value.toString().toStdString();
    }
}

}  // namespace
