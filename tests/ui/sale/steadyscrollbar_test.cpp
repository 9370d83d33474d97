#include "ui/sale/steadyscrollbar.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Moves the program makes wait for a pause; a move under the cashier's hand is drawn at once.
TEST(SteadyScrollBarTest, AMoveWaitsForThePauseUnlessTheCashierMovesTheBar) {
    // Away from the pointer, as the grid's bar is while scanning.
    QCursor::setPos(0, 0);
    SteadyScrollBar bar(Qt::Vertical, nullptr);
    bar.setGeometry(300, 100, 20, 400);
    bar.setRange(0, 100);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    bar.setValue(50);
    EXPECT_TRUE(bar.repaintPending());
    QTRY_VERIFY_WITH_TIMEOUT(!bar.repaintPending(), SteadyScrollBar::kPauseMs * 5);

    bar.setSliderDown(true);
    bar.setValue(80);
    EXPECT_FALSE(bar.repaintPending());
    bar.setSliderDown(false);

    // Moved there and back before the pause: nothing waits to be drawn.
    bar.setValue(20);
    bar.setValue(80);
    EXPECT_FALSE(bar.repaintPending());
}

}  // namespace
