/*
 * Checks searchtext::cleaned: control characters such as NUL, tab, CR, LF and DEL are removed
 * while spaces stay, and a longer text is cut to kMaxLength UTF-16 units.
 */
#include "common/searchtext.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchText, ControlCharactersGoAndTheTextIsCutWithoutSplittingACharacter) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x8E");  // two UTF-16 units
    const struct {
        QString typed;
        QString cleaned;
    } cases[] = {
        {QStringLiteral(" 可乐 "), QStringLiteral(" 可乐 ")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\r\nd\x7F"), QStringLiteral("abcd")},
        {QString(searchtext::kMaxLength + 1, u'x'), QString(searchtext::kMaxLength, u'x')},
        {QString(searchtext::kMaxLength - 1, u'x') + emoji,
         QString(searchtext::kMaxLength - 1, u'x')},
        {QString(searchtext::kMaxLength - 2, u'x') + emoji,
         QString(searchtext::kMaxLength - 2, u'x') + emoji},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(searchtext::cleaned(c.typed), c.cleaned) << c.typed.left(10).toStdString();
    }
}

}  // namespace
