/*
 * Tests the printer settings dialog. What it shows comes from posset.ini in the demo folder, or
 * from defaults when that file is missing. What it writes there and to station.ini beside the
 * program happens when BitBtn1 is clicked. The tests also cover which missing or wrong input keeps
 * the dialog open, how Cancel, Escape and Enter behave, keyboard reach and layout. open() builds a
 * new dialog with a callback that counts holds. A save is recognised by the restart message,
 * exactly one hold, the program ended and the dialog hidden. stored() reads values back through
 * PosSettings.
 */
#include "ui/settings/tfrm_printer_set.h"
#include "support/ui/namedchild.h"

#include "platform/gbk.h"
#include "settings/possettings.h"
#include "support/programfolderfixture.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The only message a successful save shows.
const QString kRestart = QStringLiteral("变更设置后，请重启前台系统，方可生效!");

class TfrmPrinterSetTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.openData(); }

    QString posFile() const { return fixture.demoFolder() + QStringLiteral("posset.ini"); }
    QString stationFile() const { return fixture.programFolder() + QStringLiteral("station.ini"); }
    // The settings file as the back office writes it: GBK, Windows line ends.
    void writeSettings(const QString& lines) {
        // Truncate makes each call replace the whole file, as the loops in these tests need.
        QFile file(posFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString text = lines;
        // Tests write plain \n, and it is turned into \r\n here before GBK encoding.
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        file.write(gbk::encode(text));
    }
    QByteArray fileBytes(const QString& path) const {
        QFile file(path);
        // A file that cannot be opened reads as an empty array, so comparisons against it still
        // run.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString stored(const QString& key) const {
        // The "<missing>" default tells an absent key apart from one stored empty, as a printer
        // port is after a network printer is saved.
        return PosSettings(fixture.demoFolder()).read(key, QStringLiteral("<missing>"));
    }

    void open() {
        // Destroys any earlier dialog first and zeroes holds, so each opening counts only its own
        // callback calls.
        form.reset();
        holds = 0;
        form = std::make_unique<Tfrm_printer_set>(fixture.context(), [this] { ++holds; });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::processEvents();
    }

    template <typename T>
    T* child(const char* name) const {
        return namedChild<T>(form.get(), name);
    }
    bool checked(const char* name) const { return child<QAbstractButton>(name)->isChecked(); }
    QComboBox* list(const char* name) const { return child<QComboBox>(name); }
    // Near the left edge, where a check box or a choice has its mark, however wide its row.
    void click(const char* name) {
        QAbstractButton* button = child<QAbstractButton>(name);
        // The click lands 6 pixels in from the left and halfway down.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QApplication::processEvents();
    }
    void press(QWidget* where, Qt::Key key) {
        QTest::keyClick(where, key);
        QApplication::processEvents();
    }
    // The way a cashier picks a port: the list gets the focus, the arrow keys walk it.
    void choose(const char* listName, const QString& entry) {
        QComboBox* box = list(listName);
        box->setFocus();
        // Presses Down until the entry shows or the last index is reached. An entry that is not in
        // the list therefore cannot loop forever, and the ASSERT fails instead.
        while (box->currentText() != entry && box->currentIndex() < box->count() - 1) {
            press(box, Qt::Key_Down);
        }
        ASSERT_EQ(box->currentText(), entry);
    }
    void expectSaved() {
        EXPECT_EQ(fixture.messages.all(), QStringList{kRestart});
        EXPECT_EQ(holds, 1);
        EXPECT_TRUE(fixture.program.ended());
        EXPECT_FALSE(form->isVisible());
    }
    void expectStillOpen() {
        // Nothing was saved: no hold, the program is still running and the dialog is still
        // showing.
        EXPECT_EQ(holds, 0);
        EXPECT_FALSE(fixture.program.ended());
        EXPECT_TRUE(form->isVisible());
    }

    ProgramFolderFixture fixture;
    std::unique_ptr<Tfrm_printer_set> form;
    int holds = 0;
};

TEST_F(TfrmPrinterSetTest, WithoutASettingsFileEverythingShowsItsDefault) {
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("打印设置"));
    for (const char* box : {"RzCheckBox1", "RzCheckBox2", "RzCheckBox3", "RzCheckBox4", "CheckBox1",
                            "RzRadioButton1"}) {
        EXPECT_FALSE(checked(box)) << box;
    }
    // RzRadioButton2 is hidden and RadioButton2 is the default port type, so only the lpt list
    // shows. Neither list has a pick.
    EXPECT_TRUE(child<QRadioButton>("RzRadioButton2")->isHidden());
    EXPECT_TRUE(checked("RadioButton2"));
    EXPECT_TRUE(list("lpt")->isVisible());
    EXPECT_FALSE(list("com")->isVisible());
    EXPECT_EQ(list("lpt")->currentIndex(), -1);
    EXPECT_EQ(list("com")->currentIndex(), -1);
    for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
        EXPECT_EQ(child<QLineEdit>(edit)->text(), QString()) << edit;
    }
    EXPECT_EQ(child<QLineEdit>("Edit13")->text(), QStringLiteral("A"));
    for (const char* spin :
         {"Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12"}) {
        EXPECT_EQ(child<QSpinBox>(spin)->value(), 0) << spin;
        EXPECT_EQ(child<QSpinBox>(spin)->maximum(), 100) << spin;
    }
    EXPECT_TRUE(fixture.messages.all().isEmpty());
    // Opening the dialog without a settings file does not create one.
    EXPECT_FALSE(QFile::exists(posFile()));
}

TEST_F(TfrmPrinterSetTest, StoredValuesAreShown) {
    // Each case writes one key and checks one control. 小票宽度 checks the box only for 58, not 76 or
    // 80mm. An empty 启用电子秤功能 checks CheckBox1, but 0 does not. 顾客显示屏开启=yes leaves RzCheckBox2
    // unchecked.
    const struct {
        const char* lines;
        const char* control;
        bool checkedState;
    } cases[] = {
        {"小票宽度=58", "RzRadioButton1", true},
        {"小票宽度=76", "RzRadioButton1", false},
        {"小票宽度=80mm", "RzRadioButton1", false},
        {"启用电子秤功能=", "CheckBox1", true},
        {"启用电子秤功能=0", "CheckBox1", false},
        {"是否打印小票=1", "RzCheckBox1", true},
        {"开钱箱=1", "RzCheckBox3", true},
        {"顾客显示屏开启=1", "RzCheckBox2", true},
        {"顾客显示屏开启=yes", "RzCheckBox2", false},
    };
    for (const auto& c : cases) {
        writeSettings(QStringLiteral("[currensys]\n") + QString::fromUtf8(c.lines) + "\n");
        open();
        EXPECT_EQ(checked(c.control), c.checkedState) << c.lines;
    }
}

TEST_F(TfrmPrinterSetTest, ASerialPortIsSavedAndComesBack) {
    open();
    // RadioButton1 switches to the com list; it is saved as printer type 0.
    click("RadioButton1");
    EXPECT_TRUE(list("com")->isVisible());
    EXPECT_FALSE(list("lpt")->isVisible());
    choose("com", QStringLiteral("COM2"));
    click("BitBtn1");
    expectSaved();
    EXPECT_EQ(stored(posset::kPrinterType), QStringLiteral("0"));
    EXPECT_EQ(stored(posset::kPrinterPort), QStringLiteral("COM2"));

    fixture.messages.clear();
    // The reopened dialog shows the saved type and COM2, and leaves the lpt list unpicked.
    open();
    EXPECT_TRUE(checked("RadioButton1"));
    EXPECT_FALSE(checked("RadioButton2"));
    EXPECT_TRUE(list("com")->isVisible());
    EXPECT_FALSE(list("lpt")->isVisible());
    EXPECT_EQ(list("com")->currentText(), QStringLiteral("COM2"));
    EXPECT_EQ(list("lpt")->currentIndex(), -1);
}

TEST_F(TfrmPrinterSetTest, EveryKeyIsWrittenFromWhatTheDialogShows) {
    // 其他 is a key the dialog does not show; the expected file keeps it in place. 小票宽度=0 is
    // rewritten where it stood, as 58, because RzRadioButton1 gets checked.
    writeSettings(QStringLiteral("[currensys]\n小票宽度=0\n其他=保留\n"));
    open();
    click("RzCheckBox1");
    click("RzCheckBox3");
    click("RzRadioButton1");
    choose("lpt", QStringLiteral("LPT3"));
    QTest::keyClicks(child<QLineEdit>("Edit4"), QStringLiteral("Shop 'One'"));
    // The leading spaces survive into 销售单标题1, and the quotes of Edit4 into 销售单脚注2.
    QTest::keyClicks(child<QLineEdit>("Edit1"), QStringLiteral("  Welcome"));
    child<QTabWidget>("RzPageControl1")->setCurrentIndex(1);
    click("CheckBox1");
    auto* codeFrom = child<QSpinBox>("Edit5");
    codeFrom->setFocus();
    press(codeFrom, Qt::Key_Up);
    // Two Up presses from 0 store 电子秤条码1=2.
    press(codeFrom, Qt::Key_Up);
    auto* prefixLength = child<QSpinBox>("Edit12");
    prefixLength->selectAll();
    // The digit that gets through is saved as 识别码2=2.
    QTest::keyClicks(prefixLength, QStringLiteral("2x"));  // the spinner takes digits only
    auto* prefix = child<QLineEdit>("Edit13");
    prefix->selectAll();
    // The text with its trailing space ends up in the file as 识别码字符=28.
    QTest::keyClicks(prefix, QStringLiteral("28 "));
    click("BitBtn1");
    expectSaved();

    const QString file = gbk::decode(fileBytes(posFile()));
    // Every key is written, even unchanged ones, in this order, with CRLF ends. Choosing LPT3
    // gives 打印机类型=1.
    EXPECT_EQ(file.toStdString(),
              "[currensys]\r\n小票宽度=58\r\n其他=保留\r\n"
              "销售单标题1=  Welcome\r\n销售单标题2=\r\n销售单脚注1=\r\n"
              "销售单脚注2=Shop 'One'\r\n是否打印小票=1\r\n顾客显示屏开启=0\r\n开钱箱=1\r\n"
              "留空白行盖发票章=0\r\n打印机类型=1\r\n打印机端口=LPT3\r\n电子秤条码1=2\r\n"
              "电子秤条码2=0\r\n电子总金额1=0\r\n电子总金额2=0\r\n电子单价1=0\r\n电子单价2=0\r\n"
              "识别码1=0\r\n识别码2=2\r\n识别码字符=28\r\n启用电子秤功能=1\r\n");
}

TEST_F(TfrmPrinterSetTest, WithoutAPortChosenNothingIsWritten) {
    // Repeated for both port types. Each save without a port shows the message, goes back to page
    // 0 and puts the focus on that type's list.
    for (const char* type : {"RadioButton2", "RadioButton1"}) {
        fixture.messages.clear();
        open();
        click(type);
        child<QTabWidget>("RzPageControl1")->setCurrentIndex(1);
        click("BitBtn1");
        EXPECT_EQ(fixture.messages.shown, QStringList{QStringLiteral("请选择打印机端口!")});
        EXPECT_EQ(child<QTabWidget>("RzPageControl1")->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(),
                  list(type == std::string("RadioButton2") ? "lpt" : "com"));
        expectStillOpen();
    }
    EXPECT_FALSE(QFile::exists(posFile()));
}

// A network receipt printer takes the drawer's pulse itself: it is saved without a printer
// port picked, which is then stored empty.
TEST_F(TfrmPrinterSetTest, ANetworkReceiptPrinterIsSavedWithoutAPrinterPort) {
    open();
    child<QTabWidget>("RzPageControl1")->setCurrentIndex(2);
    QApplication::processEvents();
    click("networkPrinter");
    QTest::keyClicks(child<QLineEdit>("networkAddress"), QStringLiteral("192.168.1.50"));
    click("BitBtn1");
    expectSaved();
    // The port is stored as an empty value, not left out.
    EXPECT_EQ(stored(posset::kPrinterPort), QString());
    EXPECT_EQ(StationSettings::load(fixture.programFolder()).receiptPrinter,
              QStringLiteral("192.168.1.50"));
}

// By keys alone: Alt and the page's number turns to it, Tab reaches every control of each
// page, every button and choice has its letter, and a port picked with the arrows is saved
// with Alt+O.
TEST_F(TfrmPrinterSetTest, TheDialogIsWalkedByKeysAlone) {
    open();
    auto* pages = child<QTabWidget>("RzPageControl1");
    child<QWidget>("RzCheckBox1")->setFocus();
    // Alt with 1, 2 or 3 turns to that page. The loop walks from the last page to the first.
    const Qt::Key pageKeys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int page = pages->count() - 1; page >= 0; --page) {
        SCOPED_TRACE(page);
        QTest::keyClick(QApplication::focusWidget(), pageKeys[page], Qt::AltModifier);
        ASSERT_EQ(pages->currentIndex(), page);
        // Both helpers list the names of failing controls, so an empty joined string means none
        // failed.
        EXPECT_EQ(keywalk::unreachedByTab(form.get()).join(u' ').toStdString(), "");
        EXPECT_EQ(keywalk::withoutAccelerator(form.get()).join(u' ').toStdString(), "");
    }
    // A button pressed with its letter is clicked after a short animation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    // Waits up to 1000 ms for the animated click to check the box.
    EXPECT_TRUE(QTest::qWaitFor([this] { return checked("RzCheckBox1"); }, 1000));
    choose("lpt", QStringLiteral("LPT2"));
    // Alt+O presses the save button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 1000));
    expectSaved();
    EXPECT_EQ(stored(posset::kPrintReceipt), QStringLiteral("1"));
    EXPECT_EQ(stored(posset::kPrinterPort), QStringLiteral("LPT2"));
}

// The dialog as the till's display shows it: every text whole, drawn as large as the display
// asks.
TEST_F(TfrmPrinterSetTest, TheLayoutShowsEveryPageWholeAndLargeEnough) {
    open();
    auto* pages = child<QTabWidget>("RzPageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        SCOPED_TRACE(page);
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        // A screenshot is saved for each page, named settings-1, settings-2 and so on.
        layoutchecks::saveScreenshot(form.get(), QStringLiteral("settings-%1").arg(page + 1));
        EXPECT_EQ(layoutchecks::clippedTexts(form.get()).join(u'\n').toStdString(), "");
        EXPECT_EQ(layoutchecks::overlaps(form.get()).join(u'\n').toStdString(), "");
        EXPECT_EQ(layoutchecks::smallText(form.get()).join(u'\n').toStdString(), "");
        // The whole frame must fit inside the screen's available area.
        EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    }
}

TEST_F(TfrmPrinterSetTest, CancelAndEscapeLeaveTheFileUntouched) {
    writeSettings(QStringLiteral("[currensys]\n打印机类型=1\n打印机端口=LPT1\n"));
    const QByteArray before = fileBytes(posFile());
    const QByteArray station = fileBytes(stationFile());
    // Escape is pressed from four different focused controls. The empty name stands for a click on
    // BitBtn2 instead. Each opening first changes RzCheckBox2 and the lpt pick, so there is
    // something to throw away.
    const char* const escapeFrom[] = {"Edit4", "RzCheckBox1", "RzRadioButton1", "lpt", ""};
    for (const char* focus : escapeFrom) {
        open();
        click("RzCheckBox2");
        choose("lpt", QStringLiteral("LPT4"));
        if (*focus) {
            QWidget* where = form->findChild<QWidget*>(QString::fromLatin1(focus));
            where->setFocus();
            press(where, Qt::Key_Escape);
        } else {
            click("BitBtn2");
        }
        EXPECT_FALSE(form->isVisible()) << focus;
        EXPECT_EQ(holds, 0) << focus;
    }
    // After all five closings, both files are byte for byte as before.
    EXPECT_EQ(fileBytes(posFile()), before);
    EXPECT_EQ(fileBytes(stationFile()), station);
    EXPECT_FALSE(fixture.program.ended());
    EXPECT_TRUE(fixture.messages.all().isEmpty());
}

TEST_F(TfrmPrinterSetTest, EnterMovesOnAndNeverSaves) {
    open();
    auto* company = child<QLineEdit>("Edit4");
    company->setFocus();
    // Enter moves the focus from Edit4 to Edit1 and then to Edit2 without saving.
    press(company, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("Edit1"));
    press(child<QLineEdit>("Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("Edit2"));
    expectStillOpen();
    EXPECT_TRUE(fixture.messages.all().isEmpty());
}

TEST_F(TfrmPrinterSetTest, PositionsThatAreNoNumbersOpenAsZeroAndAreNamed) {
    // 识别码1=abc and 电子单价2=1.5 are not integers, but 电子秤条码2=6 is. The message names only the first
    // two, in that order, and saving writes 0 for them.
    writeSettings(
        QStringLiteral("[currensys]\n识别码1=abc\n电子单价2=1.5\n电子秤条码2=6\n打印机类型=1\n"
                       "打印机端口=LPT1\n"));
    open();
    EXPECT_EQ(fixture.messages.shown,
              QStringList{QStringLiteral("设置文件 %1 中以下位置不是整数，已按 0 显示，保存后改为"
                                         "所显示的值：电子单价2、识别码1")
                              .arg(posFile())});
    EXPECT_EQ(child<QSpinBox>("Edit11")->value(), 0);
    EXPECT_EQ(child<QSpinBox>("Edit10")->value(), 0);
    EXPECT_EQ(child<QSpinBox>("Edit6")->value(), 6);

    fixture.messages.clear();
    click("BitBtn1");
    expectSaved();
    EXPECT_EQ(stored(posset::kPrefixStart), QStringLiteral("0"));
    EXPECT_EQ(stored(posset::kPriceTo), QStringLiteral("0"));
    EXPECT_EQ(stored(posset::kCodeTo), QStringLiteral("6"));
}

TEST_F(TfrmPrinterSetTest, AReadOnlySettingsFileKeepsTheDialogOpen) {
    writeSettings(QStringLiteral("[currensys]\n打印机类型=1\n打印机端口=LPT1\n"));
    // With only the owner read bit set, the save fails. One error is reported, nothing is shown
    // and the file is unchanged.
    ASSERT_TRUE(QFile::setPermissions(posFile(), QFileDevice::ReadOwner));
    const QByteArray before = fileBytes(posFile());
    open();
    click("RzCheckBox1");
    click("BitBtn1");
    EXPECT_EQ(fixture.messages.errors,
              QStringList{"Unable to write to " + posFile() + ": the file is read-only"});
    EXPECT_TRUE(fixture.messages.shown.isEmpty());
    expectStillOpen();
    EXPECT_EQ(fileBytes(posFile()), before);
}

TEST_F(TfrmPrinterSetTest, TheStationsDevicesAreSavedBesideTheProgram) {
    writeSettings(QStringLiteral("[currensys]\n打印机类型=1\n打印机端口=LPT1\n"));
    const QString pdf = fixture.programFolder() + QStringLiteral("receipt.pdf");
    open();
    child<QTabWidget>("RzPageControl1")->setCurrentIndex(2);
    // A relative device name for COM1 is refused with a message and the focus goes back to the
    // list. A full path is then accepted.
    auto* com1 = list("COM1");
    com1->lineEdit()->selectAll();
    QTest::keyClicks(com1, QStringLiteral("ttyUSB0"));
    click("pdfPrinter");
    QTest::keyClicks(child<QLineEdit>("pdfFile"), pdf);
    click("BitBtn1");
    EXPECT_EQ(fixture.messages.shown,
              QStringList{QStringLiteral("COM1 的设备须写完整路径（以 / 开头），如 /dev/ttyS0!")});
    EXPECT_EQ(QApplication::focusWidget(), com1);
    expectStillOpen();

    fixture.messages.clear();
    com1->lineEdit()->selectAll();
    QTest::keyClicks(com1, QStringLiteral("/dev/ttyUSB0"));
    click("BitBtn1");
    expectSaved();
    const StationSettings station = StationSettings::load(fixture.programFolder());
    EXPECT_EQ(station.com[0], QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(station.printer, pdf);
    // Rewriting station.ini keeps the database password.
    EXPECT_EQ(station.databasePassword, fixture.context().station.databasePassword);

    fixture.messages.clear();
    open();
    child<QTabWidget>("RzPageControl1")->setCurrentIndex(2);
    EXPECT_EQ(list("COM1")->currentText(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(checked("pdfPrinter"));
    EXPECT_EQ(child<QLineEdit>("pdfFile")->text(), pdf);
}

// A receipt printer fed directly: on the network, then on a device, each saved into station.ini
// and shown again at the next opening. An untouched page writes nothing: with station.ini
// read-only, the account set's settings still save.
TEST_F(TfrmPrinterSetTest, ADirectReceiptPrinterIsSavedBesideTheProgramAndComesBack) {
    writeSettings(QStringLiteral("[currensys]\n打印机类型=1\n打印机端口=LPT1\n"));
    const auto stationPage = [this] {
        child<QTabWidget>("RzPageControl1")->setCurrentIndex(2);
        QApplication::processEvents();
    };
    open();
    stationPage();
    click("networkPrinter");
    auto* address = child<QLineEdit>("networkAddress");
    EXPECT_TRUE(address->isEnabled());
    EXPECT_FALSE(list("receiptDevice")->isEnabled());
    // An incomplete address is refused, and the focus goes back to the address box.
    QTest::keyClicks(address, QStringLiteral("192.168.1"));
    QTest::keyClicks(child<QLineEdit>("networkPort"), QStringLiteral("9101"));
    click("BitBtn1");
    EXPECT_EQ(fixture.messages.shown,
              QStringList{QStringLiteral("请输入网络小票打印机的 IP 地址，如 192.168.1.100!")});
    EXPECT_EQ(QApplication::focusWidget(), address);
    expectStillOpen();

    fixture.messages.clear();
    // end(false) moves the cursor to the end without selecting, so ".50" is added after the text.
    address->end(false);
    QTest::keyClicks(address, QStringLiteral(".50"));
    click("BitBtn1");
    expectSaved();
    StationSettings station = StationSettings::load(fixture.programFolder());
    // The address and port are saved together as address:port, and the PDF printer is left empty.
    EXPECT_EQ(station.receiptPrinter, QStringLiteral("192.168.1.50:9101"));
    EXPECT_EQ(station.printer, QString());

    fixture.messages.clear();
    open();
    stationPage();
    EXPECT_TRUE(checked("networkPrinter"));
    EXPECT_EQ(child<QLineEdit>("networkAddress")->text(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(child<QLineEdit>("networkPort")->text(), QStringLiteral("9101"));
    // devicePrinter enables the device list and disables the network address.
    click("devicePrinter");
    auto* device = list("receiptDevice");
    EXPECT_TRUE(device->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("networkAddress")->isEnabled());
    device->lineEdit()->selectAll();
    QTest::keyClicks(device, QStringLiteral("/dev/usb/lp0"));
    choose("receiptBaud", QStringLiteral("19200"));
    click("BitBtn1");
    expectSaved();
    station = StationSettings::load(fixture.programFolder());
    EXPECT_EQ(station.receiptPrinter, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(station.receiptPrinterBaud, QStringLiteral("19200"));
    EXPECT_EQ(station.databasePassword, fixture.context().station.databasePassword);

    fixture.messages.clear();
    const QByteArray saved = fileBytes(stationFile());
    // With station.ini read-only and its page left unchanged, posset.ini still saves and
    // station.ini is not touched.
    ASSERT_TRUE(QFile::setPermissions(stationFile(), QFileDevice::ReadOwner));
    open();
    stationPage();
    EXPECT_TRUE(checked("devicePrinter"));
    EXPECT_EQ(list("receiptDevice")->currentText(), QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(list("receiptBaud")->currentText(), QStringLiteral("19200"));
    click("RzCheckBox1");
    click("BitBtn1");
    expectSaved();
    EXPECT_EQ(stored(posset::kPrintReceipt), QStringLiteral("1"));
    EXPECT_EQ(fileBytes(stationFile()), saved);
}

}  // namespace
