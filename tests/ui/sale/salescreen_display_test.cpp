#include "ui/sale/salescreenfixture.h"

#include "platform/gbk.h"
#include "support/recordinglog.h"

#include <QFile>
#include <QStatusBar>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The last frames of a test, sent by the test itself: everything the screen sent comes before.
const QByteArray kMarker = displayFrames("END", '4');

class SaleScreenDisplayTest : public SaleScreenTest {
protected:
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

// A display switched off is not opened at all: its port may not even be there, and nothing
// about it reaches the log.
TEST_F(SaleScreenDisplayTest, WithTheDisplaySwitchedOffItsPortIsNotOpened) {
    QFile settings(folder.demoFolder() + QStringLiteral("posset.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(gbk::encode(QStringLiteral("[currensys]\r\n顾客显示屏开启=0\r\n")));
    settings.close();
    station().com[0] = folder.programFolder() + QStringLiteral("no-such-dir/ttyS0");
    station().com[1] = display.path();
    RecordingLog log;
    openScreen();
    scan(QStringLiteral("6901002"));
    QTest::keyClick(codeBox(), Qt::Key_F2);
    EXPECT_EQ(log.errors(), QStringList());
    screen.reset();
    // Nothing reached the second port either: the first frames it holds are the test's own.
    CustomerDisplay own(station());
    ASSERT_TRUE(own.com_init(2, 2400));
    own.ShowOnCustomerDisplay(QStringLiteral("END"), QStringLiteral("4"));
    EXPECT_EQ(display.readThrough(kMarker), kMarker);
}

TEST_F(SaleScreenDisplayTest, TheSecondPortIsTriedWhenTheFirstCannotBeOpened) {
    station().com[0] = folder.programFolder() + QStringLiteral("no-such-dir/ttyS0");
    station().com[1] = display.path();
    openScreen();
    scan(QStringLiteral("6901003"));
    EXPECT_EQ(framesUntilMarker(), displayFrames("2.00", '1') + kMarker);
}

// A display whose line no longer takes frames (its buffer full, nobody reading) is told in the
// status bar, once, and the scan goes on to its line and total.
TEST_F(SaleScreenDisplayTest, AStalledDisplayIsToldInTheStatusBarAndTheSaleGoesOn) {
    openScreen();
    const int line = ::open(display.path().toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(line, 0);
    // The kernel moves what the line holds on in the background: fill it until it stays full.
    const QByteArray filler(4096, 'x');
    for (int settled = 0; settled < 3;) {
        const bool tookMore = ::write(line, filler.constData(), size_t(filler.size())) > 0;
        settled = tookMore ? 0 : settled + 1;
        if (!tookMore) {
            QTest::qWait(20);
        }
    }
    ::close(line);
    scan(QStringLiteral("6901001"));
    EXPECT_EQ(total(), QStringLiteral("3.5"));
    EXPECT_TRUE(control<QStatusBar>("StatusBar1")->currentMessage().contains(display.path()))
        << control<QStatusBar>("StatusBar1")->currentMessage().toStdString();
    EXPECT_TRUE(folder.messages.all().isEmpty()) << "no message box over the sale";
}

}  // namespace
