/*
 * Exercises the operator sign-on dialog as a cashier meets it: keys are typed wherever the focus
 * lies, named labels are clicked, and the window is dragged. Each test gets a fresh program folder
 * seeded with operator 1001 and password abc, then opens the form. The form hands a signed-on
 * operator to a TargetRecorder, sets `released` through its release callback, and reports refusals
 * through the fixture's message lists. Results are read from the recorder, the dialog's result and
 * visibility, those messages and whether the fixture's program was ended. Any pictures a test
 * needs are written into the image folder before openForm builds the form.
 */
#include "ui/operators/tfrmuserlogin.h"
#include "support/ui/namedchild.h"

#include "operators/signontarget.h"
#include "support/programfolderfixture.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the sale screen: records every operator handed to it.
class TargetRecorder : public SignOnTarget {
public:
    void acceptOperator(const QString& operatorNo, const QString& operatorName) override {
        // Joins number and name with one space, so a sign-on of 888 is recorded as "888 系统管理员".
        accepted << operatorNo + QLatin1Char(' ') + operatorName;
    }
    QStringList accepted;
};

class TFrmUserLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before openData, so the seeded operator is in the data the form reads; 888 still
        // signs on in the tests without being seeded here.
        fixture.seed(QStringLiteral(
            "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1001', '张三', 'abc', "
            "'1');\n"));
        fixture.openData();
    }

    // Pictures of the sign-on screen, each of its own colour.
    void writePictures(const QStringList& names) {
        QDir().mkpath(fixture.programFolder() + QStringLiteral("image"));
        // Hue starts at 0 and steps by 60, so the pictures come out at 0, 60, 120, 180 and no two
        // from one call share a colour, which lets the hover test tell them apart by pixels.
        int hue = 0;
        for (const QString& name : names) {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(hue, 255, 255));
            hue += 60;
            // An ASSERT inside this void helper only returns from the helper; the caller carries
            // on with the fatal failure recorded.
            ASSERT_TRUE(image.save(picture(name), "JPG"));
        }
    }

    QString picture(const QString& name) const {
        return fixture.programFolder() + QStringLiteral("image/") + name;
    }

    void openForm() {
        // Replacing `form` destroys any previous dialog, so a loop can reopen the form for each
        // case; the release callback only sets `released`, which the close tests read.
        form =
            std::make_unique<TFrmUserLogin>(fixture.context(), target, [this] { released = true; });
        form->show();
        form->activateWindow();
        // On a real display the window is active only once the server says so.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T>
    T* child(const char* name) {
        return namedChild<T>(form.get(), name);
    }

    QComboBox* numberBox() { return child<QComboBox>("ComboBox1"); }
    QLineEdit* nameBox() { return child<QLineEdit>("Edit2"); }
    QLineEdit* passwordBox() { return child<QLineEdit>("Edit3"); }

    bool numberBoxHasFocus() {
        QWidget* focus = QApplication::focusWidget();
        // The number box is an editable combo box, so the focus may sit in the combo itself or in
        // its inner line edit, and either counts.
        return focus == numberBox() || focus == numberBox()->lineEdit();
    }

    // Keys go wherever the focus is, as the cashier's keyboard sends them.
    void type(const QString& text) {
        // Sending keys to the current focus widget makes the tests follow any focus move the form
        // makes, such as from the number box to the password box after Enter; processEvents lets
        // queued handling finish before the next check.
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }

    ProgramFolderFixture fixture;
    TargetRecorder target;
    bool released = false;
    std::unique_ptr<TFrmUserLogin> form;
};

TEST_F(TFrmUserLoginTest, DefaultOperatorSignsOnWithTheKeyboardAlone) {
    openForm();
    ASSERT_TRUE(numberBoxHasFocus());
    EXPECT_EQ(numberBox()->currentText(), QString());

    // Enter on the number fills the name box and moves the focus to the password box; the second
    // Enter, with the password left empty, signs 888 on.
    type(QStringLiteral("888"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), passwordBox());
    EXPECT_EQ(nameBox()->text(), QStringLiteral("系统管理员"));

    press(Qt::Key_Return);
    EXPECT_EQ(target.accepted, QStringList{QStringLiteral("888 系统管理员")});
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fixture.messages.all(), QStringList());
    EXPECT_FALSE(fixture.program.ended());
}

TEST_F(TFrmUserLoginTest, UnknownNumberEmptiesBothBoxesAndGoesBackToTheNumber) {
    openForm();
    type(QStringLiteral("1001"));
    press(Qt::Key_Return);
    ASSERT_EQ(nameBox()->text(), QStringLiteral("张三"));
    type(QStringLiteral("abc"));

    // Shift+Backtab walks back from the password box to the number box; Ctrl+A then selects the
    // "1001" already there, so "9999" replaces it rather than being appended.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(numberBoxHasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("9999"));
    press(Qt::Key_Return);

    // An unknown number clears the name and the password already typed, but "9999" stays in the
    // number box.
    EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("对不起，此工号不存在!")});
    EXPECT_TRUE(numberBoxHasFocus());
    EXPECT_EQ(nameBox()->text(), QString());
    EXPECT_EQ(passwordBox()->text(), QString());
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("9999"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(target.accepted, QStringList());
}

TEST_F(TFrmUserLoginTest, RefusedSignOnKeepsTheFormOpen) {
    struct Case {
        QString number;
        QString password;
        QString message;
        bool numberBoxFocused;
    };
    // Two refusals: an empty number is refused at sign-on with the focus left in the number box,
    // and a known number with a wrong password is refused with the focus elsewhere.
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("请选择一个工号"), true},
        {QStringLiteral("1001"), QStringLiteral("abd"), QStringLiteral("对不起密码错误!不能登入"),
         false},
    };
    for (const Case& c : cases) {
        // The fixture and the recorder live across iterations, so messages are cleared for each
        // case; `accepted` stays empty throughout because neither case signs on.
        fixture.messages.clear();
        openForm();
        type(c.number);
        press(Qt::Key_Return);
        // An empty number box has no operator to show: nothing is said until sign-on.
        EXPECT_EQ(fixture.messages.all(), QStringList());
        type(c.password);
        press(Qt::Key_Return);
        EXPECT_EQ(fixture.messages.shown, QStringList{c.message});
        EXPECT_EQ(numberBoxHasFocus(), c.numberBoxFocused);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(target.accepted, QStringList());
    }
}

TEST_F(TFrmUserLoginTest, ClickOnTheLoginCaptionSignsOnTheTypedNumber) {
    openForm();
    type(QStringLiteral("888"));
    // Only "888" is typed, with no Enter, so the click itself has to look the operator up before
    // signing on.
    QTest::mouseClick(child<QLabel>("Label3"), Qt::LeftButton);
    EXPECT_EQ(target.accepted, QStringList{QStringLiteral("888 系统管理员")});
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// The operator read at a sign-on is kept in the account set's folder for a sign-on while the
// server cannot be reached.
TEST_F(TFrmUserLoginTest, ASignOnKeepsTheOperatorInTheAccountSetsFolder) {
    openForm();
    type(QStringLiteral("1001"));
    press(Qt::Key_Return);
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    ASSERT_EQ(target.accepted, QStringList{QStringLiteral("1001 张三")});
    // The cache is read back from its file in the demo folder; value_or with a default Entry turns
    // a missing entry into a failed name comparison instead of dereferencing an empty optional.
    const OperatorCache kept(OperatorCache::fileIn(fixture.demoFolder()));
    EXPECT_EQ(kept.find(QStringLiteral("1001")).value_or(OperatorCache::Entry{}).name,
              QStringLiteral("张三"));
    EXPECT_TRUE(kept.passwordMatches(QStringLiteral("1001"), QStringLiteral("abc")));
}

TEST_F(TFrmUserLoginTest, CloseGlyphReleasesTheDataAndEndsTheProgram) {
    // The close picture and its caption each end the program; `released` and the end count are
    // reset on each pass because the fixture is shared.
    for (const char* clicked : {"Image4", "Label2"}) {
        released = false;
        fixture.program.endCalls = 0;
        openForm();
        QTest::mouseClick(child<QLabel>(clicked), Qt::LeftButton);
        EXPECT_TRUE(released) << clicked;
        EXPECT_TRUE(fixture.program.ended()) << clicked;
        EXPECT_EQ(form->result(), QDialog::Rejected) << clicked;
        EXPECT_FALSE(form->isVisible()) << clicked;
        EXPECT_EQ(target.accepted, QStringList()) << clicked;
    }
}

TEST_F(TFrmUserLoginTest, EscapeAndWindowCloseDoNotLeaveTheSignOn) {
    openForm();
    press(Qt::Key_Escape);
    // Escape comes first, then an explicit close; afterwards the form is still visible and has
    // neither released the data nor ended the program.
    form->close();
    QApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(fixture.program.ended());
    EXPECT_FALSE(released);
}

TEST_F(TFrmUserLoginTest, DraggingTheBackgroundOrTheLoginPictureMovesTheWindow) {
    // An empty name means the form's own background is dragged; any other name picks a child
    // label.
    for (const char* dragged : {"", "Image2"}) {
        openForm();
        QWidget* handle = *dragged ? child<QWidget>(dragged) : form.get();
        const QPoint start = form->pos();
        // The press at (5,5) and release at (45,35) are in the handle's coordinates, so the window
        // must move by exactly (40,30).
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(handle, QPoint(45, 35));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(45, 35));
        EXPECT_EQ(form->pos(), start + QPoint(40, 30)) << dragged;
        // A drag of the login picture is not a click on it.
        EXPECT_EQ(fixture.messages.all(), QStringList()) << dragged;
    }
}

TEST_F(TFrmUserLoginTest, HoverPicturesSwitchOnlyToFilesThatExist) {
    struct Case {
        QStringList files;
        const char* picture;
        QString normal;
        QString hover;
    };
    // With both files present, hovering shows the _1 picture. With only the _0 files, hovering
    // keeps the normal picture. With no files, the label has no pixmap at all.
    const QStringList all = {"login_0.jpg", "login_1.jpg", "close_0.jpg", "close_1.jpg"};
    const Case cases[] = {
        {all, "Image2", "login_0.jpg", "login_1.jpg"},
        {all, "Image4", "close_0.jpg", "close_1.jpg"},
        {{"login_0.jpg", "close_0.jpg"}, "Image2", "login_0.jpg", "login_0.jpg"},
        {{"login_0.jpg", "close_0.jpg"}, "Image4", "close_0.jpg", "close_0.jpg"},
        {{}, "Image2", {}, {}},
        {{}, "Image4", {}, {}},
    };
    for (const Case& c : cases) {
        // Emptied before each case so files written for an earlier case cannot satisfy a later
        // one.
        QDir(fixture.programFolder() + QStringLiteral("image")).removeRecursively();
        writePictures(c.files);
        openForm();
        QLabel* label = child<QLabel>(c.picture);
        auto shows = [&](const QString& name) {
            const QImage shown = label->pixmap().toImage();
            // An empty expected name means the label's pixmap must be null; otherwise its pixels
            // must equal the file as loaded from disk, JPEG decoding included.
            return name.isEmpty() ? shown.isNull() : shown == QPixmap(picture(name)).toImage();
        };
        EXPECT_TRUE(shows(c.normal)) << c.picture << " before";
        // Enter and leave events are sent straight to the label, so no real pointer movement is
        // needed.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(label, &enter);
        EXPECT_TRUE(shows(c.hover)) << c.picture << " over";
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        EXPECT_TRUE(shows(c.normal)) << c.picture << " after";
    }
    // Without any picture the captions still read.
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("登 录"));
    EXPECT_EQ(fixture.messages.all(), QStringList());
}

// The sign-on form as the till's display shows it, with the pictures the program installs: its
// boxes and the login button lie below the banner of the background picture, side by side
// without overlapping, and every caption shows whole.
// By keys alone: Tab goes from the number box through the password box to the two pictures,
// Enter or Space presses the one with the focus, and Alt+L signs on from any box.
TEST_F(TFrmUserLoginTest, TheFormIsWalkedByKeysAlone) {
    openForm();
    // The cycle holds the password box and the two pictures but not the name box, and
    // unreachedByTab must name nothing.
    EXPECT_EQ(keywalk::tabCycle(form.get()).join(u' ').toStdString(), "Edit3 Image2 Image4");
    EXPECT_EQ(keywalk::unreachedByTab(form.get()).join(u' ').toStdString(), "");

    type(QStringLiteral("888"));
    // From the number box, two Tabs pass through the password box to the login picture.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child<QLabel>("Image2"));
    press(Qt::Key_Space);
    EXPECT_EQ(target.accepted, QStringList{QStringLiteral("888 系统管理员")});

    // Cleared so that the Alt+L sign-on is checked on its own.
    target.accepted.clear();
    openForm();
    type(QStringLiteral("888"));
    press(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(target.accepted, QStringList{QStringLiteral("888 系统管理员")});
    EXPECT_EQ(form->result(), QDialog::Accepted);

    // The close glyph from the keyboard abandons the sign-on as its click does.
    openForm();
    // Three Tabs from the number box reach the close picture.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child<QLabel>("Image4"));
    press(Qt::Key_Return);
    EXPECT_TRUE(released);
    EXPECT_TRUE(fixture.program.ended());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TFrmUserLoginTest, TheBoxesLieClearOfTheBannerAndShowWhole) {
    QDir().mkpath(fixture.programFolder() + QStringLiteral("image"));
    for (const QString& name : {QStringLiteral("login_bg.jpg"), QStringLiteral("login_0.jpg"),
                                QStringLiteral("close_0.jpg")}) {
        // The pictures the program installs are copied in from FRONTDESK_PROGRAM_DIR, so the
        // layout is checked against the real artwork.
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(FRONTDESK_PROGRAM_DIR "/image/") + name, picture(name)));
    }
    openForm();
    layoutchecks::saveScreenshot(form.get(), QStringLiteral("sign-on"));
    EXPECT_EQ(layoutchecks::clippedTexts(form.get()), QStringList());
    EXPECT_EQ(layoutchecks::overlaps(form.get()), QStringList());
    EXPECT_EQ(layoutchecks::smallText(form.get()).join(u'\n').toStdString(), "");

    // The banner: the rows at the top whose left edge is the banner's blue.
    const QImage background = QImage(picture(QStringLiteral("login_bg.jpg"))).scaled(form->size());
    int bannerEnd = 0;
    while (bannerEnd < background.height()) {
        const QColor edge = background.pixelColor(2, bannerEnd);
        // A row stays in the banner while its pixel at x=2 has blue at least 60 above red. For
        // example, blue 200 and red 90 (a gap of 110) counts, while blue 140 and red 100 (a gap of
        // 40) ends the banner.
        if (edge.blue() - edge.red() < 60) {
            break;
        }
        ++bannerEnd;
    }
    // Without a banner found, bannerEnd would be 0 and every box would pass the check below
    // trivially.
    ASSERT_GT(bannerEnd, 0);
    for (const char* box : {"ComboBox1", "Edit2", "Edit3", "Image2"}) {
        EXPECT_GE(child<QWidget>(box)->geometry().top(), bannerEnd) << box;
    }
}

}  // namespace
