#include "ui/platform/messageboxes.h"

#include "support/ui/layoutchecks.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Enter on a question answers its default: No, which keeps what the question would throw away.
TEST(MessageBoxesTest, EnterOnAQuestionAnswersNo) {
    for (const bool warning : {false, true}) {
        bool answered = false;
        QTimer::singleShot(0, qApp, [&answered] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            answered = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        MessageBoxes boxes;
        EXPECT_FALSE(
            boxes.askYesNo(QStringLiteral("确定要退出收银吗？"), QStringLiteral("提示"), warning));
        EXPECT_TRUE(answered);
    }
}

// A box over the till is read from as far as the screen under it: its text is scaled as the
// screen is.
TEST(MessageBoxesTest, TheLayoutOfABoxFollowsTheScreen) {
    QStringList small;
    QTimer::singleShot(0, qApp, [&small] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        small = layoutchecks::smallText(box);
        box->accept();
    });
    MessageBoxes().show(QStringLiteral("此商品条形码还未登记!"));
    EXPECT_EQ(small.join(u'\n').toStdString(), "");
}

}  // namespace
