/*
 * Checks what saving the printer settings does to the sale on the screen. F5 or the BitBtn10
 * button opens the settings dialog, where the helper picks a port in the lpt list and presses
 * BitBtn1. A successful save writes the port to posset.ini, tells the cashier to restart, holds
 * the open sale as an uncompleted document and ends the program. A save that fails leaves the
 * dialog, the sale and the program as they were.
 */
#include "settings/possettings.h"
#include "ui/sale/saledocumentscreen.h"
#include "ui/settings/tfrm_printer_set.h"

#include <QPushButton>

namespace {

using Rows = QList<QStringList>;

const QString kRestart = QStringLiteral("变更设置后，请重启前台系统，方可生效!");

class SaleScreenSettingsTest : public SaleDocumentScreenTest {
protected:
    QString posFile() const { return folder->demoFolder() + QStringLiteral("posset.ini"); }

    // The settings dialog answered with a port chosen from the parallel list and "确定".
    static std::shared_ptr<bool> saveWithPort(const QString& port) {
        return whenModalShows<Tfrm_printer_set>([port](Tfrm_printer_set* dialog) {
            auto* list = dialog->findChild<QComboBox*>(QStringLiteral("lpt"));
            list->setCurrentText(port);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                              Qt::LeftButton);
        });
    }
    Rows openDocuments() {
        return rows(QStringLiteral("select 金额合计,审核标志,操作员 from 销售主"));
    }
};

// Saved settings hold the sale on the screen, then the program ends.
TEST_P(SaleScreenSettingsTest, SavingHoldsTheSaleAndEndsTheRun) {
    openScreen();
    scan(QStringLiteral("6900001"));
    scan(QStringLiteral("6900002"));
    const auto answered = saveWithPort(QStringLiteral("LPT2"));
    press(Qt::Key_F5);
    ASSERT_TRUE(*answered) << "no settings dialog";
    EXPECT_EQ(folder->messages.all(), QStringList{kRestart});
    EXPECT_EQ(PosSettings(folder->demoFolder()).drawerPort(), QStringLiteral("LPT2"));
    // The held document's total is 9, from the two scanned items at 3.50 and 5.50. Its 审核标志 is 0,
    // not completed, and its operator is the logged-in administrator.
    EXPECT_EQ(openDocuments(), (Rows{{"9", "0", kAdmin}}));
    EXPECT_TRUE(folder->program.ended());
}

// A settings file that cannot be written: the dialog stays, the sale stays on the screen.
TEST_P(SaleScreenSettingsTest, AFailedSaveHoldsNothing) {
    {
        QFile file(posFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[currensys]\r\n");
    }
    // With only the owner's read permission left, the save has to fail.
    ASSERT_TRUE(QFile::setPermissions(posFile(), QFileDevice::ReadOwner));
    openScreen();
    scan(QStringLiteral("6900001"));
    bool stayedOpen = false;
    const auto answered = whenModalShows<Tfrm_printer_set>([&stayedOpen](Tfrm_printer_set* d) {
        d->findChild<QComboBox*>(QStringLiteral("lpt"))->setCurrentText(QStringLiteral("LPT1"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // Read right after the click, before Escape closes the dialog, to show that a failed save
        // does not close it.
        stayedOpen = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(control<QPushButton>("BitBtn10"), Qt::LeftButton);
    ASSERT_TRUE(*answered) << "no settings dialog";
    EXPECT_TRUE(stayedOpen);
    // The failure goes to the error list, not to a shown message, so no restart notice appears.
    EXPECT_EQ(folder->messages.errors,
              QStringList{"Unable to write to " + posFile() + ": the file is read-only"});
    EXPECT_TRUE(folder->messages.shown.isEmpty());
    EXPECT_TRUE(openDocuments().isEmpty());
    EXPECT_FALSE(folder->program.ended());
    // The scanned line and the empty line after it.
    EXPECT_EQ(lines().size(), 2);
    EXPECT_TRUE(codeBoxFocused());
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenSettingsTest, kAllEngines, engineName);

}  // namespace
