/*
 * Tests the dialog that chooses a completed sale to reprint. It is built from a list of sales and
 * an optional note, and shows each sale's number, time and amount, with a " *" after the number of
 * a flagged sale. It opens with focus on the list and the first row current. Keys alone choose,
 * accept or reject it; chosenNumber() gives the chosen sale's number after acceptance and stays
 * empty after rejection. No database is involved.
 */
#include "ui/documents/tfrm_reprint.h"

#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"
#include "support/ui/namedchild.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each entry is number, time, amount and a flag; the flagged first sale is expected as
// "POS202401051000000700 *", and amounts 11 and 5.5 as 11.00 and 5.50.
const QList<CompletedSaleListing> kSales = {
    {QStringLiteral("POS202401051000000700"), QStringLiteral("2024-01-05 10:00:00"), 11, true},
    {QStringLiteral("POS202401050900000700"), QStringLiteral("2024-01-05 09:00:00"), 5.5, false},
};

class TfrmReprintTest : public ::testing::Test {
protected:
    // Activation is awaited because press() sends keys to QApplication::focusWidget(), which must
    // already be the list.
    void open(const QString& note = QString()) {
        dialog = std::make_unique<Tfrm_reprint>(kSales, note);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    QTableWidget* list() const { return namedChild<QTableWidget>(dialog.get(), "ListSales"); }

    std::unique_ptr<Tfrm_reprint> dialog;
};

TEST_F(TfrmReprintTest, ListsTheSalesLatestFirstWithTheLatestChosen) {
    open();
    ASSERT_EQ(list()->rowCount(), 2);
    QList<QStringList> shown;
    for (int row = 0; row < 2; ++row) {
        shown << QStringList{list()->item(row, 0)->text(), list()->item(row, 1)->text(),
                             list()->item(row, 2)->text()};
    }
    EXPECT_EQ(shown, (QList<QStringList>{{"POS202401051000000700 *", "10:00:00", "11.00"},
                                         {"POS202401050900000700", "09:00:00", "5.50"}}));
    EXPECT_EQ(QApplication::focusWidget(), list());
    EXPECT_EQ(list()->currentRow(), 0);
}

// Enter reprints the latest sale at once; Down and Enter, or Alt+P, an earlier one; Escape and
// Alt+C choose nothing.
TEST_F(TfrmReprintTest, TheCashierChoosesBySaleWithKeysAlone) {
    // Each case is a sequence of keys with their modifiers; keypad Enter carries KeypadModifier as
    // a real keypad sends it. Alt+P accepts the current row like Enter, and Alt+C rejects like
    // Escape.
    const struct {
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QDialog::DialogCode result;
        QString chosen;
    } cases[] = {
        {{{Qt::Key_Return, Qt::NoModifier}}, QDialog::Accepted, kSales[0].number},
        {{{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}},
         QDialog::Accepted,
         kSales[1].number},
        {{{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_P, Qt::AltModifier}},
         QDialog::Accepted,
         kSales[1].number},
        {{{Qt::Key_Escape, Qt::NoModifier}}, QDialog::Rejected, QString()},
        {{{Qt::Key_C, Qt::AltModifier}}, QDialog::Rejected, QString()},
    };
    for (const auto& c : cases) {
        open();
        for (const auto& [key, modifiers] : c.keys) {
            press(key, modifiers);
        }
        // Polls for up to 1000 ms until the dialog has hidden, then compares its result and the
        // chosen number.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog->isVisible(); }, 1000));
        EXPECT_EQ(dialog->result(), c.result) << c.chosen.toStdString();
        EXPECT_EQ(dialog->chosenNumber(), c.chosen);
    }
}

TEST_F(TfrmReprintTest, TheDialogIsWalkedByKeysAlone) {
    // The note is passed so that the walk also covers the label it adds.
    open(QStringLiteral("* 尚未上传到服务器的销售，从本机的销售日志重印。"));
    EXPECT_EQ(keywalk::unreachedByTab(dialog.get()).join(u' ').toStdString(), "");
    EXPECT_EQ(keywalk::withoutAccelerator(dialog.get()).join(u' ').toStdString(), "");
}

// Checks clipped, overlapping and too-small text with the note shown, and that the frame fits the
// screen's available area.
TEST_F(TfrmReprintTest, TheLayoutShowsEveryTextWholeAndLargeEnough) {
    open(QStringLiteral("* 尚未上传到服务器的销售，从本机的销售日志重印。"));
    layoutchecks::saveScreenshot(dialog.get(), QStringLiteral("reprint"));
    EXPECT_EQ(layoutchecks::clippedTexts(dialog.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::overlaps(dialog.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::smallText(dialog.get()).join(u'\n').toStdString(), "");
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
}

}  // namespace
