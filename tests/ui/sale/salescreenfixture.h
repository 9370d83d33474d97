#pragma once

#include "sale/saletestdata.h"
#include "support/programfolderfixture.h"
#include "support/pseudoterminal.h"
#include "support/ui/namedchild.h"
#include "ui/operators/tfrmuserlogin.h"
#include "ui/sale/tfrm_sell_pos.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `answer` on the sign-on dialog as soon as it is up. Gives up after a while, so that a
// dialog that never comes fails the test instead of hanging it.
inline void whenSignOnShows(std::function<void(TFrmUserLogin*)> answer, int triesLeft = 500) {
    QTimer::singleShot(0, qApp, [answer, triesLeft] {
        auto* login = qobject_cast<TFrmUserLogin*>(QApplication::activeModalWidget());
        if (login) {
            answer(login);
        } else if (triesLeft > 0) {
            whenSignOnShows(answer, triesLeft - 1);
        }
    });
}

// Signs on as the cashier does: the operator number, Enter, Enter (no password).
inline void answerSignOn(const QString& operatorNo) {
    whenSignOnShows([operatorNo](TFrmUserLogin* login) {
        QLineEdit* number = login->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->lineEdit();
        QTest::keyClicks(number, operatorNo);
        QTest::keyClick(number, Qt::Key_Return);
        QTest::keyClick(login->findChild<QLineEdit*>(QStringLiteral("Edit3")), Qt::Key_Return);
    });
}

// A program folder with the sale test products, the customer display on a pseudo-terminal
// (COM1) and the drawer port in a file (LPT1); the sale screen opened through sign-on and
// driven with keys and clicks.
class SaleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.seed(saleTestProducts());
        folder.openData();
        station().com[0] = display.path();
        // The drawer writes to its port but never creates it.
        station().lpt[0] = folder.programFolder() + QStringLiteral("lpt1.out");
        QFile port(station().lpt[0]);
        ASSERT_TRUE(port.open(QIODevice::WriteOnly));
    }
    void TearDown() override { screen.reset(); }

    StationSettings& station() { return folder.context().station; }

    // Builds the screen and shows it; the sign-on dialog is answered for `operatorNo`.
    void openScreen(const QString& operatorNo = QStringLiteral("888")) {
        screen = std::make_unique<Tfrm_sell_pos>(folder.context());
        answerSignOn(operatorNo);
        screen->show();
        QCoreApplication::processEvents();
        if (screen->started()) {
            screen->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        }
    }

    template <typename T>
    T* control(const char* name) const {
        return namedChild<T>(screen.get(), name);
    }
    QLineEdit* codeBox() const { return control<QLineEdit>("Txminput"); }
    QLineEdit* quantityBox() const { return control<QLineEdit>("Edit7"); }
    QTableView* grid() const { return control<QTableView>("grid1"); }
    QString total() const { return control<QLineEdit>("txtedit")->text(); }

    // The scanner: the code typed into the code box and Enter; the queued keys follow.
    void scan(const QString& code) {
        QTest::keyClicks(codeBox(), code);
        QTest::keyClick(codeBox(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void setQuantity(const QString& quantity) {
        quantityBox()->setFocus();
        quantityBox()->selectAll();
        QTest::keyClicks(quantityBox(), quantity);
        QTest::keyClick(quantityBox(), Qt::Key_Return);
    }
    void clickCell(int row, int column) {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QStringList line(int row) const {
        QStringList cells;
        for (int column = SaleLines::Code; column < SaleLines::ColumnCount; ++column) {
            cells << screen->lines().cell(row, column);
        }
        return cells;
    }
    int lineCount() const { return screen->lines().lastRow(); }
    QPair<int, int> cursor() const {
        return {screen->gridController().CurRow(), screen->gridController().CurCol()};
    }

    PseudoTerminal display;
    ProgramFolderFixture folder;
    std::unique_ptr<Tfrm_sell_pos> screen;
};
