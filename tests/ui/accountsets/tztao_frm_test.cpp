/*
 * Exercises the account-set chooser screen on a fixture program folder whose catalogue starts with
 * only the demo set ZT001. screen() builds the window lazily, so each test can first change the
 * catalogue (addRow, removing rows or the whole file) and have the screen load that state. The
 * screen's hand-over callback records whether it was called, whether the screen was already hidden
 * and which data object the context held. The editor opens as a modal dialog, so every answer to
 * it is queued on a timer before the click; the click blocks in the dialog's own event loop until
 * the answer closes it. Opening a set is run three times, once for each OpenWay.
 */
#include "ui/accountsets/tztao_frm.h"
#include "support/ui/namedchild.h"
#include "ui/accountsets/tadd_frm.h"

#include "accountsets/accountsets.h"
#include "accountsets/catalogue.h"
#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"
#include "support/ui/whenmodal.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the next modal window once the event loop runs it.
void whenModal(std::function<void(QWidget*)> answer) {
    // A zero-delay timer fires on the first event-loop pass, which the modal dialog's own loop
    // provides, so this must be queued before the click that opens the dialog. With no modal
    // window it records a non-fatal failure and returns.
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        QWidget* modal = qApp->activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        answer(modal);
    });
}

// Sends each character as key-event text with Key_unknown, since no key code exists for these
// characters; the box receives them as typed input, unlike setText.
void typeChinese(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    }
}

template <typename T>
T* child(QWidget* parent, const char* name) {
    return namedChild<T>(parent, name);
}

class TztaoFrmTest : public ::testing::Test {
protected:
    // Opens a separate catalogue handle, inserts a row whose folder is the program folder plus
    // code plus "/", and creates that folder. No database file is copied, so the set will not open
    // unless the test copies one itself.
    void addRow(const QString& code, const QString& name) {
        QString error;
        auto catalogue = Catalogue::open(AccountSets::catalogueFile(folder()), &error);
        ASSERT_TRUE(catalogue) << error.toStdString();
        AccountSetRow row;
        row.ztcode = code;
        row.ztname = name;
        row.ztadpath = folder() + code + QStringLiteral("/");
        catalogue->insert(row);
        QDir().mkpath(row.ztadpath);
    }

    // The screen as the program shows it; the hand-over records what it was given.
    Tztao_frm& screen() {
        // Built on first use, so anything the test changes in the folder beforehand is what the
        // screen loads.
        if (!m_screen) {
            // The callback runs at hand-over time, so isHidden() and context.data are read at that
            // moment, not after the open finishes.
            m_screen = std::make_unique<Tztao_frm>(fixture.context(), [this](AppContext& context) {
                handedOver = true;
                hiddenAtHandOver = m_screen->isHidden();
                dataAtHandOver = context.data;
            });
            m_screen->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        }
        return *m_screen;
    }
    QTableView* grid() { return child<QTableView>(&screen(), "DBGridEh1"); }
    QPushButton* button(const char* name) { return child<QPushButton>(&screen(), name); }
    // Reads the grid model's display text in one column, top to bottom.
    QStringList listed(int column) {
        QStringList texts;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts << model->index(row, column).data().toString();
        }
        return texts;
    }
    // Clicks the centre of the name cell; mouse events go to the viewport, which is the widget
    // that receives them for a view.
    void clickRow(int row) {
        const QRect rect = grid()->visualRect(grid()->model()->index(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // A mouseDClick alone would lack the leading press and release a real double-click brings.
    void doubleClickRow(int row) {
        const QRect rect = grid()->visualRect(grid()->model()->index(row, 1));
        // What the window system delivers: press, release, double-click, release.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    QString folder() const { return fixture.programFolder(); }

    ProgramFolderFixture fixture;
    // These three are written only by the hand-over callback and stay false or null when no
    // hand-over happens.
    bool handedOver = false;
    bool hiddenAtHandOver = false;
    Tdata* dataAtHandOver = nullptr;

private:
    // Private so tests reach the screen only through screen() and its lazy build.
    std::unique_ptr<Tztao_frm> m_screen;
};

TEST_F(TztaoFrmTest, ShowsTheCatalogueUnderItsCaptionAndBanner) {
    EXPECT_EQ(screen().windowTitle(), QStringLiteral("选择账套"));
    bool bannerFound = false;
    for (const QLabel* label : screen().findChildren<QLabel*>()) {
        bannerFound = bannerFound || label->text() == QStringLiteral("Orvane进销存");
    }
    EXPECT_TRUE(bannerFound);
    const QAbstractItemModel* model = grid()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("账套编码"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("账套名称"));
    EXPECT_EQ(listed(0), QStringList{QStringLiteral("ZT001")});
    EXPECT_EQ(listed(1), QStringList{QStringLiteral("演示账套")});
    // The list is read-only and selects whole rows, which the open and delete tests rely on.
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    // Each caption with its accelerator.
    const std::pair<const char*, const char*> buttons[] = {{"RzBitBtn1", "新增(&N)"},
                                                           {"RzBitBtn2", "修改(&M)"},
                                                           {"RzBitBtn3", "删除(&D)"},
                                                           {"RzBitBtn4", "确定(&O)"},
                                                           {"RzBitBtn5", "退出(&X)"}};
    // Each caption carries its accelerator letter after the ampersand.
    for (const auto& [name, text] : buttons) {
        EXPECT_EQ(button(name)->text(), QString::fromUtf8(text)) << name;
    }
}

// The three ways a user can open the chosen set; openWayName's table must list them in this order.
enum class OpenWay { DoubleClick, Confirm, EnterOnTheList };

class TztaoFrmOpenTest : public TztaoFrmTest, public ::testing::WithParamInterface<OpenWay> {
protected:
    void openRow(int row) {
        switch (GetParam()) {
            case OpenWay::DoubleClick:
                doubleClickRow(row);
                break;
            case OpenWay::Confirm:
                clickRow(row);
                QTest::mouseClick(button("RzBitBtn4"), Qt::LeftButton);
                break;
            case OpenWay::EnterOnTheList:
                // The arrows to the row from the top of the list, then Enter.
                grid()->setFocus();
                // Ctrl+Home puts the current index on the first row, so the number of Down presses
                // equals the row: for row 1, one Down, then Return.
                QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
                for (int down = 0; down < row; ++down) {
                    QTest::keyClick(grid(), Qt::Key_Down);
                }
                QTest::keyClick(grid(), Qt::Key_Return);
                break;
        }
    }
};

TEST_P(TztaoFrmOpenTest, OpensTheChosenSetHidesAndHandsOver) {
    addRow(QStringLiteral("ZT002"), QStringLiteral("分店"));
    // Gives ZT002 a copy of the demo database so that opening it succeeds.
    ASSERT_TRUE(QFile::copy(fixture.demoFolder() + QStringLiteral("SMDT.db"),
                            folder() + QStringLiteral("ZT002/SMDT.db")));

    openRow(1);

    EXPECT_TRUE(handedOver);
    // The screen must already be hidden when the next part of the program takes over.
    EXPECT_TRUE(hiddenAtHandOver);
    ASSERT_TRUE(dataAtHandOver);
    // The handed-over data is the same object the context now holds, not a copy of it.
    EXPECT_EQ(dataAtHandOver, fixture.context().data);
    EXPECT_EQ(dataAtHandOver->accountSetFolder(), folder() + QStringLiteral("ZT002/"));
    EXPECT_TRUE(fixture.messages.all().isEmpty());
}

TEST_P(TztaoFrmOpenTest, ADatabaseThatDoesNotOpenLeavesTheScreenForAnotherChoice) {
    // This row has a folder but no database file, so opening it fails.
    addRow(QStringLiteral("ZT002"), QStringLiteral("没有数据库"));

    openRow(1);

    ASSERT_EQ(fixture.messages.errors.size(), 1);
    EXPECT_TRUE(fixture.messages.errors.first().startsWith(QStringLiteral("数据库出错!")));
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(screen().isVisible());
    // A failed open leaves the context without data, and the check after it shows no empty
    // database was created in its place.
    EXPECT_EQ(fixture.context().data, nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("ZT002/SMDT.db")));

    // After the failure the same screen still opens another set.
    openRow(0);

    EXPECT_TRUE(handedOver);
    ASSERT_TRUE(dataAtHandOver);
    EXPECT_EQ(dataAtHandOver->accountSetFolder(), fixture.demoFolder());
}

// Indexes the names by the enum's value, so it depends on OpenWay's declaration order.
std::string openWayName(const ::testing::TestParamInfo<OpenWay>& info) {
    const char* const names[] = {"DoubleClick", "Confirm", "EnterOnTheList"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, TztaoFrmOpenTest,
                         ::testing::Values(OpenWay::DoubleClick, OpenWay::Confirm,
                                           OpenWay::EnterOnTheList),
                         openWayName);

// Tab reaches every control of the screen and of its editor, every button has its letter, and
// a new set is made by keys alone: Alt+N, the name typed, Alt+S.
TEST_F(TztaoFrmTest, TheScreenAndItsEditorAreWalkedByKeysAlone) {
    // Key events are delivered only once the window is active.
    screen().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen()));
    grid()->setFocus();
    // Joining the unreached names and comparing to "" makes a failure print exactly which controls
    // were missed.
    EXPECT_EQ(keywalk::unreachedByTab(&screen()).join(u' ').toStdString(), "");
    EXPECT_EQ(keywalk::withoutAccelerator(&screen()).join(u' ').toStdString(), "");

    // The callback runs when the editor appears; the test later waits for the returned value to
    // read true, so a callback that never ran fails the test instead of passing silently.
    const auto walked = whenModalShows<Tadd_frm>(
        [](Tadd_frm* editor) {
            // On an X server the editor's window takes the keys once it is active, which a
            // busy machine may take a moment to make it.
            editor->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            EXPECT_EQ(keywalk::unreachedByTab(editor).join(u' ').toStdString(), "");
            EXPECT_EQ(keywalk::withoutAccelerator(editor).join(u' ').toStdString(), "");
            auto* name = editor->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            name->setFocus();
            typeChinese(name, QStringLiteral("键盘店"));
            // Enter moves on to the next box and never saves.
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Edit2"));
            // Alt+S presses the editor button carrying that letter; the new set in the list at the
            // end shows it saved.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            // Waits up to two seconds for the editor to close after saving.
            EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->isVisible(); }, 2000));
        },
        2000);
    // Alt+N is the accelerator of RzBitBtn1, which opens the editor.
    QTest::keyClick(grid(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([walked] { return *walked; }, 3000));
    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("账套创建成功!")});
    EXPECT_EQ(listed(1), (QStringList{QStringLiteral("演示账套"), QStringLiteral("键盘店")}));
}

// The screen and its editor as the till's display shows them: every text whole and drawn as
// large as the display asks.
TEST_F(TztaoFrmTest, TheLayoutShowsTheScreenAndItsEditorWholeAndLargeEnough) {
    // The screenshot is saved before the checks, so it exists even when a check fails.
    layoutchecks::saveScreenshot(&screen(), QStringLiteral("account-sets"));
    EXPECT_EQ(layoutchecks::clippedTexts(&screen()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::overlaps(&screen()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::smallText(&screen()).join(u'\n').toStdString(), "");
    const auto checked = whenModalShows<Tadd_frm>([](Tadd_frm* editor) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        // A short wait lets pending layout and paint events run before the editor is measured.
        QTest::qWait(50);
        layoutchecks::saveScreenshot(editor, QStringLiteral("account-set-editor"));
        EXPECT_EQ(layoutchecks::clippedTexts(editor).join(u'\n').toStdString(), "");
        EXPECT_EQ(layoutchecks::overlaps(editor).join(u'\n').toStdString(), "");
        EXPECT_EQ(layoutchecks::smallText(editor).join(u'\n').toStdString(), "");
        // Rejecting ends the modal loop so the click on RzBitBtn1 can return.
        editor->reject();
    });
    QTest::mouseClick(button("RzBitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(*checked);
}

TEST_F(TztaoFrmTest, NewOpensTheEditorModallyAndListsTheNewSet) {
    ASSERT_EQ(listed(0), QStringList{QStringLiteral("ZT001")});
    // Queued before the click, because the click does not return until the editor closes.
    whenModal([](QWidget* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("增加账套"));
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_TRUE(name);
        typeChinese(name, QStringLiteral("新店"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("RzBitBtn4")),
                          Qt::LeftButton);
    });

    QTest::mouseClick(button("RzBitBtn1"), Qt::LeftButton);

    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("账套创建成功!")});
    EXPECT_EQ(listed(0), (QStringList{QStringLiteral("ZT001"), QStringLiteral("ZT002")}));
    EXPECT_EQ(listed(1), (QStringList{QStringLiteral("演示账套"), QStringLiteral("新店")}));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT002/SMDT.db")).isFile());
    // No modal window is left open once the add finishes.
    EXPECT_EQ(qApp->activeModalWidget(), nullptr);
}

TEST_F(TztaoFrmTest, ClosingTheEditorStoresNothingButListsByCode) {
    // Inserted out of code order; the first list shows them in insertion order.
    addRow(QStringLiteral("ZT003"), QStringLiteral("三号"));
    addRow(QStringLiteral("ZT002"), QStringLiteral("二号"));
    ASSERT_EQ(listed(0), (QStringList{QStringLiteral("ZT001"), QStringLiteral("ZT003"),
                                      QStringLiteral("ZT002")}));
    whenModal([](QWidget* editor) {
        editor->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("不存"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("RzBitBtn5")),
                          Qt::LeftButton);
    });

    QTest::mouseClick(button("RzBitBtn1"), Qt::LeftButton);

    // After the editor closes, even with nothing stored, the list is reloaded sorted by code.
    EXPECT_EQ(listed(0), (QStringList{QStringLiteral("ZT001"), QStringLiteral("ZT002"),
                                      QStringLiteral("ZT003")}));
    EXPECT_TRUE(fixture.messages.all().isEmpty());
}

TEST_F(TztaoFrmTest, ModifyFillsTheEditorFromTheSelectedRow) {
    addRow(QStringLiteral("ZT002"), QStringLiteral("二号"));
    clickRow(1);
    QString shownName;
    // shownName is filled inside the click, while the modal loop runs, and read after the click
    // returns.
    whenModal([&shownName](QWidget* editor) {
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        shownName = name->text();
        // A name containing an apostrophe must be stored and listed unchanged.
        name->setText(QStringLiteral("O'Brien 二号"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("RzBitBtn4")),
                          Qt::LeftButton);
    });

    QTest::mouseClick(button("RzBitBtn2"), Qt::LeftButton);

    EXPECT_EQ(shownName, QStringLiteral("二号"));
    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("修改成功!")});
    EXPECT_EQ(listed(1), (QStringList{QStringLiteral("演示账套"), QStringLiteral("O'Brien 二号")}));
}

TEST_F(TztaoFrmTest, DeleteAsksAndOnlyYesDeletes) {
    addRow(QStringLiteral("ZT002"), QStringLiteral("二号"));
    clickRow(1);
    // The fixture answers the next question with no; the row and its folder must both survive.
    fixture.messages.answers = {false};

    QTest::mouseClick(button("RzBitBtn3"), Qt::LeftButton);

    EXPECT_EQ(fixture.messages.questions,
              QStringList{QStringLiteral("警告: 警告!!!确认删除此账套？")});
    EXPECT_EQ(listed(0), (QStringList{QStringLiteral("ZT001"), QStringLiteral("ZT002")}));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("ZT002")).isDir());

    fixture.messages.answers = {true};
    QTest::mouseClick(button("RzBitBtn3"), Qt::LeftButton);

    EXPECT_EQ(listed(0), QStringList{QStringLiteral("ZT001")});
    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("删除成功")});
    // A confirmed delete removes the set's folder as well as its row.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("ZT002")));
}

TEST_F(TztaoFrmTest, TheDemoSetIsNotDeleted) {
    // Row 0 is the demo set; deleting it must be refused before any question is asked.
    clickRow(0);

    QTest::mouseClick(button("RzBitBtn3"), Qt::LeftButton);

    EXPECT_EQ(fixture.messages.errors, QStringList{QStringLiteral("演示账套不能删除！")});
    EXPECT_TRUE(fixture.messages.questions.isEmpty());
    EXPECT_EQ(listed(0), QStringList{QStringLiteral("ZT001")});
}

TEST_F(TztaoFrmTest, WithAnEmptyListTheButtonsDoNothing) {
    {
        QString error;
        auto catalogue = Catalogue::open(AccountSets::catalogueFile(folder()), &error);
        ASSERT_TRUE(catalogue);
        catalogue->remove(QStringLiteral("ZT001"));
    }
    ASSERT_TRUE(listed(0).isEmpty());
    // Should an editor open after all, close it rather than hang.
    bool editorOpened = false;
    // Closes any modal window that opens so the test fails on the check below instead of blocking
    // forever.
    QTimer::singleShot(0, qApp, [&editorOpened] {
        if (QWidget* modal = qApp->activeModalWidget()) {
            editorOpened = true;
            modal->close();
        }
    });

    for (const char* name : {"RzBitBtn2", "RzBitBtn3", "RzBitBtn4"}) {
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    // Lets the guard timer run even when no modal loop was started.
    QCoreApplication::processEvents();

    EXPECT_FALSE(editorOpened);
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(fixture.messages.all().isEmpty());
    EXPECT_TRUE(fixture.messages.questions.isEmpty());
    EXPECT_TRUE(screen().isVisible());
    // The demo folder is untouched, since there was no row for any button to act on.
    EXPECT_TRUE(QFileInfo(fixture.demoFolder()).isDir());
}

TEST_F(TztaoFrmTest, AMissingCatalogueIsReportedAndTheScreenShowsAnEmptyList) {
    // Removed before screen() first builds the window, so loading the list is what fails.
    ASSERT_TRUE(QFile::remove(AccountSets::catalogueFile(folder())));

    EXPECT_TRUE(listed(0).isEmpty());
    EXPECT_EQ(fixture.messages.errors, QStringList{QStringLiteral("打开套账数据库失败，请检查!")});
    EXPECT_TRUE(screen().isVisible());
}

TEST_F(TztaoFrmTest, ExitClosesTheScreenAndEndsTheProgram) {
    QTest::mouseClick(button("RzBitBtn5"), Qt::LeftButton);

    EXPECT_FALSE(screen().isVisible());
    // Exit must end the whole program, not only close this window, and must not hand over.
    EXPECT_TRUE(fixture.program.ended());
    EXPECT_FALSE(handedOver);
}

}  // namespace
