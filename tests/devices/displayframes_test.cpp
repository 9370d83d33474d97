/*
 * Checks the byte frames built for a customer display. valueFrame puts the given text, unchanged,
 * between a fixed three-byte prefix and a carriage return. indicatorFrame gives a three-byte frame
 * only for the mode strings "1" to "4". Expected and actual frames are compared as spaced hex
 * strings, so a failure shows the exact bytes that differ. isMode is checked to refuse the same
 * inputs that get no lamp frame.
 */
#include "devices/displayframes.h"

#include <gtest/gtest.h>

namespace {

// Builds a QByteArray from byte values written in hex. Each value is appended as a char, so values
// above 0x7F land unchanged.
QByteArray bytes(std::initializer_list<unsigned char> values) {
    QByteArray out;
    for (unsigned char value : values) {
        out.append(char(value));
    }
    return out;
}

// name becomes the suffix of each instantiated test's name, through the lambda at the end of the
// instantiation.
struct ValueCase {
    const char* name;
    QString value;
    QByteArray frame;
};

class ValueFrameTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueFrameTest, CarriesTheTextAsHandedOver) {
    // The case's text, frame and name are all read back through GetParam().
    EXPECT_EQ(displayframes::valueFrame(GetParam().value).toHex(' '), GetParam().frame.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueFrameTest,
    ::testing::Values(ValueCase{"Price", QStringLiteral("12.50"),
                                bytes({0x1B, 0x51, 0x41, 0x31, 0x32, 0x2E, 0x35, 0x30, 0x0D})},
                      ValueCase{"Empty", QString(), bytes({0x1B, 0x51, 0x41, 0x0D})},
                      // Two bytes a character, in the workstation's code page.
                      ValueCase{"Chinese", QStringLiteral("单价"),
                                bytes({0x1B, 0x51, 0x41, 0xB5, 0xA5, 0xBC, 0xDB, 0x0D})},
                      // Neither filled up nor cut: blanks and a long amount go out as they are.
                      ValueCase{
                          "Untrimmed", QStringLiteral(" -0.5 "),
                          bytes({0x1B, 0x51, 0x41, 0x20, 0x2D, 0x30, 0x2E, 0x35, 0x20, 0x0D})},
                      ValueCase{"Long", QStringLiteral("123456789012.34"),
                                QByteArray("\x1BQA") + "123456789012.34" + '\r'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndicatorFrameTest, LightsTheLampOfEachMode) {
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("1"), bytes({0x1B, 0x73, 0x31})},
        {QStringLiteral("2"), bytes({0x1B, 0x73, 0x32})},
        {QStringLiteral("3"), bytes({0x1B, 0x73, 0x33})},
        {QStringLiteral("4"), bytes({0x1B, 0x73, 0x34})},
    };
    // Only the frame's last byte follows the mode; the two before it stay fixed. The mode is
    // streamed so that a failure names it.
    for (const auto& [mode, frame] : cases) {
        EXPECT_EQ(displayframes::indicatorFrame(mode).toHex(' '), frame.toHex(' '))
            << mode.toStdString();
    }
}

TEST(IndicatorFrameTest, NoFrameForAnythingButALampDigit) {
    const QString modes[] = {QString(),
                             QStringLiteral("0"),
                             QStringLiteral("5"),
                             QStringLiteral("12"),
                             QStringLiteral(" 1"),
                             QStringLiteral("a"),
                             QStringLiteral("１")};
    // The rejected set covers empty, out-of-range digits, two digits, a leading blank, a letter
    // and a full-width digit. Each must give an empty frame and also fail isMode.
    for (const QString& mode : modes) {
        EXPECT_TRUE(displayframes::indicatorFrame(mode).isEmpty()) << mode.toStdString();
        EXPECT_FALSE(displayframes::isMode(mode)) << mode.toStdString();
    }
}

}  // namespace
