/*
 * Checks what the sale screen sends to the customer display port: the price of each scanned item,
 * nothing when the settings turn the display off, and a fall back to the second configured port
 * when the first cannot be opened. Each test finishes by sending its own marker through the screen
 * and reads the port up to that marker, so the comparison covers exactly the frames the screen
 * sent before it.
 */
#include "sale/ui/salescreenfixture.h"

#include "platform/gbk.h"

#include <QFile>

namespace {

// The last frames of a test, sent by the test itself: everything the screen sent comes before.
const QByteArray kMarker = displayFrames("END", '4');

class SaleScreenDisplayTest : public SaleScreenTest {
protected:
    // The marker goes out through the same screen and port as every earlier frame, so reading
    // through it takes in all of them and nothing after.
    QByteArray framesUntilMarker() {
        screen->ShowOnCustomerDisplay(QStringLiteral("END"), QStringLiteral("4"));
        return display.readThrough(kMarker);
    }
};

TEST_F(SaleScreenDisplayTest, PricesGoToTheDisplayButNotTheFirstDocument) {
    openScreen();
    scan(QStringLiteral("6901001"));
    scan(QStringLiteral("6901001"));
    QTest::keyClick(codeBox(), Qt::Key_F2);
    EXPECT_EQ(framesUntilMarker(), displayFrames("3.50", '1') + displayFrames("3.50", '1') +
                                       displayFrames("0.0", '1') + kMarker);
}

TEST_F(SaleScreenDisplayTest, WithTheDisplaySwitchedOffNothingIsSent) {
    // The setting is written GBK-encoded into posset.ini before openScreen, so the screen starts
    // with the display turned off.
    QFile settings(folder.demoFolder() + QStringLiteral("posset.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(gbk::encode(QStringLiteral("[currensys]\r\n顾客显示屏开启=0\r\n")));
    settings.close();
    openScreen();
    scan(QStringLiteral("6901002"));
    QTest::keyClick(codeBox(), Qt::Key_F2);
    EXPECT_EQ(framesUntilMarker(), kMarker);
}

TEST_F(SaleScreenDisplayTest, TheSecondPortIsTriedWhenTheFirstCannotBeOpened) {
    // The first port points into a directory that does not exist, so opening it fails and only the
    // second port, the test's display, receives the price frame.
    station().com[0] = folder.programFolder() + QStringLiteral("no-such-dir/ttyS0");
    station().com[1] = display.path();
    openScreen();
    scan(QStringLiteral("6901003"));
    EXPECT_EQ(framesUntilMarker(), displayFrames("2.00", '1') + kMarker);
}

}  // namespace
