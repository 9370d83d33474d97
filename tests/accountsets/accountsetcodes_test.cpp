/*
 * Checks that the next code is "ZT00" followed by the highest autoid plus one, unpadded, with no
 * autoid counting as zero: 9 gives ZT0010, 99 gives ZT00100.
 */
#include "accountsets/accountsetcodes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct CodeCase {
    std::optional<qint64> highestAutoid;
    const char* expected;
};

TEST(AccountSetCodes, FollowTheHighestAutoidWithoutPadding) {
    const CodeCase cases[] = {
        {std::nullopt, "ZT001"}, {1, "ZT002"},   {2, "ZT003"},
        {9, "ZT0010"},           {12, "ZT0013"}, {99, "ZT00100"},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(AccountSetCodes::next(c.highestAutoid), QString::fromUtf8(c.expected))
            << c.expected;
    }
}

}  // namespace
