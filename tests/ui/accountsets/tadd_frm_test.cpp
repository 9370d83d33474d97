/*
 * Drives the account-set editor dialog against a real catalogue opened from the program folder
 * fixture, and checks each outcome through that catalogue and the fixture's recorded messages.
 * SetUp opens the catalogue first, builds the editor on it, then shows it and waits until it is
 * exposed, so clicks and key presses reach a mapped window. Each test sets EditMode before
 * pressing a button: "1" with an add expected, "2" with EditCode naming the row to change.
 * RzBitBtn4 is expected to store and accept, RzBitBtn5 to close and reject with nothing stored.
 */
#include "ui/accountsets/tadd_frm.h"

#include "accountsets/accountsets.h"
#include "accountsets/catalogue.h"
#include "support/programfolderfixture.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TaddFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        catalogue = Catalogue::open(AccountSets::catalogueFile(fixture.programFolder()), &error);
        ASSERT_TRUE(catalogue) << error.toStdString();
        editor = std::make_unique<Tadd_frm>(*catalogue, fixture.context());
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // Finds the box named Edit<n>; it uses EXPECT rather than ASSERT because gtest's ASSERT only
    // works in functions returning void, so a missing box is reported but still comes back as
    // null.
    QLineEdit* box(int n) {
        auto* found = editor->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n));
        EXPECT_TRUE(found) << n;
        return found;
    }
    // ASSERT here ends only this helper when the button is missing; the calling test carries on
    // with the failure recorded.
    void press(const char* name) {
        auto* found = editor->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(found) << name;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    ProgramFolderFixture fixture;
    std::unique_ptr<Catalogue> catalogue;
    std::unique_ptr<Tadd_frm> editor;
};

TEST_F(TaddFrmTest, FiveLabelledBoxesGoToTheirColumns) {
    // Caption and typed text for box n sit at index n-1.
    const char* captions[] = {"账套名称：", "公司名称：", "公司电话：", "公司传真：", "公司地址："};
    // The first name has a space at each end; the stored name is expected without them.
    const QString typed[] = {QStringLiteral(" 新店 "), QStringLiteral("新店公司"),
                             QStringLiteral("0571-1"), QStringLiteral("0571-2"),
                             QStringLiteral("文三路")};
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("增加账套"));
    auto* form = editor->findChild<QFormLayout*>();
    ASSERT_TRUE(form);
    for (int n = 1; n <= 5; ++n) {
        auto* label = qobject_cast<QLabel*>(form->labelForField(box(n)));
        ASSERT_TRUE(label) << n;
        EXPECT_EQ(label->text(), QString::fromUtf8(captions[n - 1]));
        box(n)->setText(typed[n - 1]);
    }
    editor->EditMode = QStringLiteral("1");

    press("RzBitBtn4");

    // The fixture catalogue already holds ZT001, so the new set is expected under ZT002.
    const auto row = catalogue->findByCode(QStringLiteral("ZT002"));
    ASSERT_TRUE(row);
    // " 新店 " typed becomes "新店" stored, so the name is trimmed before saving.
    EXPECT_EQ(row->ztname, QStringLiteral("新店"));
    EXPECT_EQ(row->ztcompany, typed[1]);
    EXPECT_EQ(row->zttel, typed[2]);
    EXPECT_EQ(row->ztfax, typed[3]);
    EXPECT_EQ(row->ztaddress, typed[4]);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(TaddFrmTest, ATakenNameSendsTheFocusBackToTheNameBox) {
    editor->EditMode = QStringLiteral("1");
    // Typed key by key with a leading space: once trimmed it matches the demo set's name, so the
    // clash is found only if trimming comes before the duplicate check.
    for (const QChar ch : QStringLiteral(" 演示账套")) {
        QTest::sendKeyEvent(QTest::KeyAction::Click, box(1), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    }
    ASSERT_EQ(box(1)->text(), QStringLiteral(" 演示账套"));
    // Focus is moved away first, so the check below shows that the failed save put it back on the
    // name box.
    box(3)->setFocus();

    press("RzBitBtn4");

    EXPECT_EQ(fixture.messages.errors,
              QStringList{QStringLiteral("已有此套账名称!,请重新选择其它的名称")});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->focusWidget(), box(1));
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
}

TEST_F(TaddFrmTest, ModifyChangesTheSetNamedByEditCode) {
    editor->EditMode = QStringLiteral("2");
    editor->EditCode = QStringLiteral("ZT001");
    // setValues fills the boxes from the row; the company box is then checked to prove it.
    editor->setValues(*catalogue->findByCode(QStringLiteral("ZT001")));
    EXPECT_EQ(box(2)->text(), QStringLiteral("演示商店"));
    box(1)->setText(QStringLiteral("我的店"));

    press("RzBitBtn4");

    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("修改成功!")});
    const auto row = catalogue->findByCode(QStringLiteral("ZT001"));
    EXPECT_EQ(row->ztname, QStringLiteral("我的店"));
    EXPECT_EQ(row->ztcompany, QStringLiteral("演示商店"));
    // A modify must change ZT001 in place and add no row.
    EXPECT_FALSE(catalogue->findByCode(QStringLiteral("ZT002")));
}

TEST_F(TaddFrmTest, CloseStoresNothing) {
    editor->EditMode = QStringLiteral("1");
    box(1)->setText(QStringLiteral("不存"));

    press("RzBitBtn5");

    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(catalogue->nameExists(QStringLiteral("不存")));
    // all() empty means no message of any kind was shown.
    EXPECT_TRUE(fixture.messages.all().isEmpty());
}

TEST_F(TaddFrmTest, EnterMovesToTheNextBoxWithoutSaving) {
    editor->EditMode = QStringLiteral("1");
    box(1)->setText(QStringLiteral("新店"));
    box(1)->setFocus();

    // Return is expected to move focus to the next box rather than trigger a default button and
    // save.
    QTest::keyClick(box(1), Qt::Key_Return);

    EXPECT_EQ(editor->focusWidget(), box(2));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(catalogue->nameExists(QStringLiteral("新店")));
}

}  // namespace
