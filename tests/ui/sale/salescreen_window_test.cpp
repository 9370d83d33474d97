#include "ui/sale/salescreenfixture.h"

#include <QScreen>

namespace {

using SaleScreenWindowTest = SaleScreenTest;

std::string text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

// Without a window manager the maximised state alone leaves the window at its own size.
TEST_F(SaleScreenWindowTest, TheScreenFillsTheAvailableAreaOfItsScreen) {
    openScreen();
    ASSERT_TRUE(screen->started());
    const QScreen* shownOn = screen->screen();
    ASSERT_NE(shownOn, nullptr);
    EXPECT_EQ(text(screen->frameGeometry()), text(shownOn->availableGeometry()));
    EXPECT_TRUE(screen->windowState() & Qt::WindowMaximized);
}

}  // namespace
