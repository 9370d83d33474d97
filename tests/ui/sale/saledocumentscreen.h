#pragma once

#include "data/database.h"
#include "data/storedvalues.h"
#include "documents/opendocuments.h"
#include "offline/offlinetill.h"
#include "platform/gbk.h"
#include "saledocument/documentshop.h"
#include "support/engines.h"
#include "support/ui/namedchild.h"
#include "support/ui/whenmodal.h"
#include "ui/documents/tfrm_get_dang.h"
#include "ui/documents/tfrm_xjshouk.h"
#include "ui/sale/salescreenfixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

#include <functional>
#include <memory>

// The settlement dialog answered as the cashier does: the amount paid typed into the paid box,
// then Enter.
inline std::shared_ptr<bool> payWhenAsked(const QString& paid) {
    return whenModalShows<Tfrm_xjshouk>([paid](Tfrm_xjshouk* dialog) {
        auto* paidBox = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        paidBox->selectAll();
        QTest::keyClicks(paidBox, paid);
        QTest::keyClick(paidBox, Qt::Key_Return);
    });
}

// The settlement dialog closed with Esc: nothing is settled.
inline std::shared_ptr<bool> cancelWhenAsked() {
    return whenModalShows<Tfrm_xjshouk>([](Tfrm_xjshouk* dialog) {
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Escape);
    });
}

// The sale screen over the document shop, on SQLite and on PostgreSQL, signed on through the
// real dialog and driven with keys; what it stored is read back through a connection of the
// test's own.
class SaleDocumentScreenTest : public EngineTest {
protected:
    static inline const QString kAdmin = QStringLiteral("系统管理员");

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder = std::make_unique<ProgramFolderFixture>(engine());
        folder->seed(kDocumentShop);
        folder->openData();
        station().com[0] = display.path();
        drawer = std::make_unique<FifoPort>(folder->programFolder() + QStringLiteral("lpt1"));
        ASSERT_TRUE(drawer->isOpen());
        station().lpt[0] = drawer->path();
        stored = folder->openBusinessDatabase();
        ASSERT_TRUE(stored);
    }
    void TearDown() override { screen.reset(); }

    StationSettings& station() { return folder->context().station; }

    // Builds the screen, shows it and signs on as `operatorNo` with `password`.
    void openScreen(const QString& operatorNo = QStringLiteral("888"),
                    const QString& password = QString()) {
        screen.reset();
        screen = std::make_unique<Tfrm_sell_pos>(folder->context());
        whenSignOnShows([operatorNo, password](TFrmUserLogin* login) {
            QLineEdit* number =
                login->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->lineEdit();
            QTest::keyClicks(number, operatorNo);
            QTest::keyClick(number, Qt::Key_Return);
            auto* passwordBox = login->findChild<QLineEdit*>(QStringLiteral("Edit3"));
            QTest::keyClicks(passwordBox, password);
            QTest::keyClick(passwordBox, Qt::Key_Return);
        });
        screen->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(screen->started());
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    template <typename T>
    T* control(const char* name) const {
        return namedChild<T>(screen.get(), name);
    }
    QLineEdit* codeBox() const { return control<QLineEdit>("Txminput"); }
    QString total() const { return control<QLineEdit>("txtedit")->text(); }
    QString number() const { return screen->document().header().number; }
    bool inEntryMode() const { return screen->document().entryMode() == EntryMode::Entering; }
    bool reopened() const { return screen->document().docEditMode() == DocEditMode::Reopened; }
    // The screen's focus is in the code box (the window itself may wait for the window system
    // to activate it again after a dialog).
    bool codeBoxFocused() const { return screen->focusWidget() == codeBox(); }

    // The scanner: the code and Enter into the code box; the queued keys follow.
    void scan(const QString& code) {
        QTest::keyClicks(codeBox(), code);
        QTest::keyClick(codeBox(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void setQuantity(const QString& quantity) {
        QLineEdit* box = control<QLineEdit>("Edit7");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, quantity);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A function key pressed where the cashier's focus is, in the code box.
    void press(Qt::Key key) {
        QTest::keyClick(codeBox(), key);
        QCoreApplication::processEvents();
    }
    // F8 with the settlement dialog answered by `answer`; fails when no dialog came.
    void checkout(const std::function<std::shared_ptr<bool>()>& answer) {
        const auto answered = answer();
        press(Qt::Key_F8);
        EXPECT_TRUE(*answered) << "no settlement dialog";
    }

    // F9 with the recall dialog answered: what it listed is kept, then the row `row` is
    // double-clicked (no row: the dialog is left with Esc).
    QList<QStringList> recall(int row) {
        QList<QStringList> listed;
        const auto answered = whenModalShows<Tfrm_get_dang>([&listed, row](Tfrm_get_dang* dialog) {
            auto* grid = dialog->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
            const QAbstractItemModel* model = grid->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                QStringList texts;
                for (int column = 0; column < model->columnCount(); ++column) {
                    texts << model->index(r, column).data().toString();
                }
                listed << texts;
            }
            if (row < 0) {
                QTest::keyClick(grid, Qt::Key_Escape);
                return;
            }
            const QPoint at = grid->visualRect(model->index(row, 0)).center();
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        });
        press(Qt::Key_F9);
        EXPECT_TRUE(*answered) << "no recall dialog";
        return listed;
    }

    QList<QStringList> lines() const {
        QList<QStringList> all;
        for (int row = 1; row <= screen->lines().lastRow(); ++row) {
            QStringList cells;
            for (int column = SaleLines::Code; column < SaleLines::ColumnCount; ++column) {
                cells << screen->lines().cell(row, column);
            }
            all << cells;
        }
        return all;
    }
    QPair<int, int> cursor() const {
        return {screen->gridController().CurRow(), screen->gridController().CurCol()};
    }
    void clickCell(int row, int column) {
        auto* grid = control<QTableView>("grid1");
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A product on sale in its base unit only, with a barcode and no stock.
    void seedProduct(const QString& code, const QString& name, const QString& unit,
                     const QString& price, const QString& barcode) {
        folder->seed(
            QStringLiteral("INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, "
                           "小包装, 柜组, 换算数, 积分, 备注) VALUES ('%1', '%2', '%3', "
                           "0, %4, '否', '', 1, '', '', 0, '%5');")
                .arg(code, name, unit, price, barcode));
    }

    void seedOpenDocument(const QString& number, const QString& time, int count) {
        folder->seed(openDocumentScript(number, time, count));
    }
    // A till on a server books its cash sales from its journal in the background: what it
    // stored is read once the journal has reached the server.
    void awaitBookings() {
        OfflineTill* till = screen ? screen->document().offlineTill() : nullptr;
        for (int i = 0; till && till->waiting() > 0 && i < 200; ++i) {
            QTest::qWait(25);
        }
        EXPECT_TRUE(!till || till->waiting() == 0) << "sales still waiting for the server";
        EXPECT_TRUE(!till || till->setAside() == 0)
            << "the server refused a sale: " << till->whyOffline().toStdString();
    }
    QList<QStringList> rows(const QString& sql, const QVariantList& params = {}) {
        awaitBookings();
        return storedRows(*stored, sql, params);
    }
    QString dateTime(const QString& column) const { return stored->dialect().dateTimeText(column); }
    QList<QStringList> documents() {
        awaitBookings();
        return storedDocuments(*stored);
    }
    // Today as the approval dates it (the station's short-date form), and as a document is
    // dated on the screen.
    QString today() { return QDate::currentDate().toString(station().shortDateFormat); }
    static QString documentDate() {
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString accountSetFile(const QString& name) const {
        QFile file(folder->demoFolder() + name);
        return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
    }

    PseudoTerminal display;
    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<FifoPort> drawer;
    std::unique_ptr<Database> stored;
    std::unique_ptr<Tfrm_sell_pos> screen;
};
