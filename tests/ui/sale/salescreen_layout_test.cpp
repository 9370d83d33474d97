#include "support/ui/layoutchecks.h"
#include "ui/sale/salescreenfixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

using namespace layoutchecks;

// The sale screen as the cashier sees it on the till's display, from 1024x768 up (the test
// command runs these on X servers of 1024x768, 1366x768 and 1920x1080).
class SaleScreenLayoutTest : public SaleScreenTest {
protected:
    void SetUp() override {
        SaleScreenTest::SetUp();
        const QSize size = QGuiApplication::primaryScreen()->size();
        if (size.width() < 1024 || size.height() < 768) {
            GTEST_SKIP() << "no till's display is smaller than 1024x768";
        }
        openScreen();
        ASSERT_TRUE(screen->started());
        for (int product = 0; product < 10; ++product) {
            scan(QStringLiteral("6902000%1").arg(product));
        }
        QCoreApplication::processEvents();
        saveScreenshot(screen.get(), QStringLiteral("sale-screen"));
    }
};

TEST_F(SaleScreenLayoutTest, TenLinesShowWholeWithoutOverlapsOrSidewaysScrolling) {
    SCOPED_TRACE(screenSize(screen.get()).toStdString());
    EXPECT_EQ(clippedTexts(screen.get()), QStringList());
    EXPECT_EQ(overlaps(screen.get()), QStringList());
    // The delegate draws a cell's text 2 pixels in from the left and keeps 1 at the right.
    EXPECT_EQ(clippedCells(grid(), 3), QStringList());
    EXPECT_FALSE(grid()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid()->columnViewportPosition(0), 0) << "the row numbers are scrolled away";
    EXPECT_EQ(grid()->horizontalHeader()->length(), grid()->viewport()->width())
        << "the columns do not fill the grid";
}

TEST_F(SaleScreenLayoutTest, TheBottomPanelHasSevenEvenColumns) {
    const char* const rows[2][7] = {
        {"BitBtn11", "BitBtn6", "BitBtn9", "BitBtn10", "BitBtn13", "BitBtn8", "BitBtn12"},
        {"BitBtn7", "BitBtn4", "BitBtn5", "BitBtn14", "BitBtn16", "Button2", "BitBtn17"},
    };
    const QRect first = control<QPushButton>(rows[0][0])->geometry();
    for (int column = 0; column < 7; ++column) {
        const QRect top = control<QPushButton>(rows[0][column])->geometry();
        EXPECT_NEAR(top.width(), first.width(), 1) << rows[0][column];
        if (rows[1][column]) {
            const QRect below = control<QPushButton>(rows[1][column])->geometry();
            EXPECT_EQ(below.left(), top.left()) << rows[1][column];
            EXPECT_EQ(below.width(), top.width()) << rows[1][column];
        }
    }
}

TEST_F(SaleScreenLayoutTest, TextAndRowsGrowWithTheScreen) {
    // As large a part of the screen as on a 1024x768 display, where a row is 20 pixels high
    // and the text has the desktop's size (font sizes are whole pixels: a pixel is given).
    const double scale = screen->screen()->availableGeometry().height() / 768.0;
    const int line = QFontMetrics(QApplication::font()).height();
    EXPECT_GE(grid()->verticalHeader()->defaultSectionSize(), 20 * scale - 1);
    EXPECT_GE(grid()->fontMetrics().height(), line * scale - 1);
    EXPECT_GE(control<QPushButton>("BitBtn8")->fontMetrics().height(), line * scale - 1);
    EXPECT_GE(control<QLineEdit>("txtedit")->fontMetrics().height(), 2 * line * scale);
}

}  // namespace
