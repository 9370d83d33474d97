/*
 * Checks that installQtTranslations gives Qt's own stock texts Chinese wording: message box
 * buttons, dialog button boxes and a line edit's context menu. SetUpTestSuite installs the
 * translations once per suite on the application object. A message box runs modally, so each check
 * queues a zero-delay timer before the call. The timer fires inside the box's event loop, reads
 * its buttons and clicks one to end it.
 */
#include "ui/platform/qttranslations.h"
#include "ui/platform/messageboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Texts without their shortcut marks: "是(&Y)" reads "是(Y)".
QStringList buttonTexts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* button : buttons) {
        texts << button->text().remove(QLatin1Char('&'));
    }
    // Sorted, so the order in which a style lays the buttons out does not matter.
    texts.sort();
    return texts;
}

class QtTranslationsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installQtTranslations(*qApp)); }
};

// The question a cashier answers when voiding a sale, as the message boxes ask it.
TEST_F(QtTranslationsTest, MessageBoxButtonsAreChinese) {
    QStringList seen;
    QTimer::singleShot(0, qApp, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = buttonTexts(box->buttons());
        // Clicking No makes askYesNo return false, as the check after the call expects.
        box->button(QMessageBox::No)->click();
    });
    MessageBoxes messages;
    EXPECT_FALSE(
        messages.askYesNo(QStringLiteral("确认作废此单据？"), QStringLiteral("提示"), false));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("否(N)"), QStringLiteral("是(Y)")}));

    QTimer::singleShot(0, qApp, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = buttonTexts(box->buttons());
        // A plain message has one button, and clicking it lets show return.
        box->buttons().constFirst()->click();
    });
    messages.show(QStringLiteral("删除成功"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("确定")});
}

TEST_F(QtTranslationsTest, DialogButtonsAndContextMenusAreChinese) {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttonTexts(box.buttons()),
              (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));

    QLineEdit edit(QStringLiteral("6923450000014"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // The text after a tab names the shortcut key and is cut off, along with the '&'
            // marks, leaving for example "复制(C)".
            actions << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
    }
    EXPECT_TRUE(actions.contains(QStringLiteral("复制(C)"))) << actions.join(u',').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("粘贴(P)"))) << actions.join(u',').toStdString();
}

}  // namespace
