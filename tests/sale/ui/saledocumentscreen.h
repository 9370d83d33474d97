#pragma once

#include "data/database.h"
#include "documents/opendocuments.h"
#include "documents/ui/tfrm_get_dang.h"
#include "documents/ui/tfrm_xjshouk.h"
#include "platform/gbk.h"
#include "sale/ui/salescreenfixture.h"
#include "support/engines.h"

#include <QCheckBox>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

#include <functional>
#include <memory>

// Runs `answer` on the modal dialog of type T as soon as it is up, and closes a dialog the
// answer left open so that a wrong answer fails the test instead of hanging it. The flag tells
// whether the dialog came at all; without one the call gives up after a while.
template <typename T>
std::shared_ptr<bool> whenModalShows(std::function<void(T*)> answer) {
    auto answered = std::make_shared<bool>(false);
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [answer, answered, attempt](int triesLeft) {
        QTimer::singleShot(0, qApp, [answer, answered, attempt, triesLeft] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (triesLeft > 0) {
                    (*attempt)(triesLeft - 1);
                } else {
                    *attempt = nullptr;
                }
                return;
            }
            *answered = true;
            answer(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open: " << dialog->objectName().toStdString();
                dialog->reject();
            }
            *attempt = nullptr;
        });
    };
    (*attempt)(500);
    return answered;
}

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

// A small shop for the sale documents, with barcodes to scan:
//   P01 矿泉水 瓶 3.50 (6900001), 大包装 箱 of 24, 进价 1.2, 积分 5
//   P02 面包 个 5.50 (6900002), 进价 3
//   P20 可乐 个 3.00 (6900020), 大包装 件 of 24 (the unit digit 1), 进价 1.5
//   P25 礼盒 盒 25.00 (6900025), 进价 20, 积分 5
// 100 of P01 and P20 and 50 of P02 in the warehouse table, 库存 and 库存2; the member card 8001
// holding 100 with 10 points; 1000 in the cash account; operator 001 张敏 with password 123.
inline const QString kDocumentShop = QStringLiteral(R"(
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分, 备注)
VALUES ('P01', '矿泉水', '瓶', 1.2, 3.5, '否', '箱', 24, '1箱24瓶', '箱瓶', 5, '6900001'),
 ('P02', '面包', '个', 3, 5.5, '否', '', 1, '', '', 0, '6900002'),
 ('P20', '可乐', '个', 1.5, 3, '否', '件', 24, '1件24个', '件个', 0, '6900020'),
 ('P25', '礼盒', '盒', 20, 25, '否', '', 1, '', '', 5, '6900025');
INSERT INTO "门店仓库" (编码, 数量, 金额, 组合库存)
VALUES ('P01', 100, 120, ''), ('P02', 50, 150, ''), ('P20', 100, 150, '');
INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) VALUES ('P01', '门店仓库', 100, 120, ''),
 ('P02', '门店仓库', 50, 150, ''), ('P20', '门店仓库', 100, 150, '');
INSERT INTO 库存2 (编码, 数量, 金额, 组合库存)
VALUES ('P01', 100, 120, ''), ('P02', 50, 150, ''), ('P20', 100, 150, '');
INSERT INTO 会员 (卡号, 持卡人姓名, 电话, 会员售价, 购物目的, 邮编)
VALUES ('8001', '张三', '13800000000', '金卡', 100, 10);
UPDATE 银行帐户表 SET 期未额 = 1000 WHERE 账户名称 = '现金';
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价)
VALUES ('001', '张敏', '123', '1', '0', '0');
)");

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
        // The drawer writes to its port but never creates it.
        station().lpt[0] = folder->programFolder() + QStringLiteral("lpt1.out");
        QFile port(station().lpt[0]);
        ASSERT_TRUE(port.open(QIODevice::WriteOnly));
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
        T* found = screen->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* codeBox() const { return control<QLineEdit>("Txminput"); }
    QString total() const { return control<QLineEdit>("txtedit")->text(); }
    QString number() const { return control<QLabel>("Label20")->text(); }
    bool inEntryMode() const { return control<QToolButton>("SBO1BC")->isEnabled(); }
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
    QPair<int, int> cursor() const { return {screen->entry().CurRow(), screen->entry().CurCol()}; }
    void clickCell(int row, int column) {
        auto* grid = control<QTableView>("grid1");
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Document numbers are stamped to the second: before a new document that must get a number
    // of its own, the clock is let past the second the last one was stamped in.
    static void waitForNextSecond() {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        EXPECT_TRUE(QTest::qWaitFor(
            [second] { return QDateTime::currentSecsSinceEpoch() > second; }, 2000));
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

    // An open document of the signed-on 888 as another session left it: `count` lines of one
    // 面包 each (5.50), 序号 stored as text.
    void seedOpenDocument(const QString& number, const QString& time, int count) {
        QString sql = QStringLiteral(
                          "INSERT INTO 销售主 (单号, 客户编码, 客户名称, 金额合计, 审核标志, 日期, "
                          "时间, 操作员, 摘要) VALUES ('%1', 'SCPOS01', '商场POS直接客户', %2, "
                          "'0', '2024-01-05', '2024-01-05 %3', '系统管理员', '销售');\n")
                          .arg(number)
                          .arg(5.5 * count)
                          .arg(time);
        for (int line = 1; line <= count; ++line) {
            sql +=
                QStringLiteral(
                    "INSERT INTO 销售子 (序号, 单号, 编码, 品名, 单位, 数量, 金额, 大单位, "
                    "件数量, 进率, 件售价, 出货仓库) VALUES ('%1', '%2', 'P02', '面包', '个', 1, "
                    "5.5, '个', 1, 1, 5.5, '门店仓库');\n")
                    .arg(line)
                    .arg(number);
        }
        folder->seed(sql);
    }

    // Every row of a query on the business database, each value as the screen shows it.
    QList<QStringList> rows(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery query = stored->exec(sql, params);
        QList<QStringList> all;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i) {
                row << OpenDocuments::storedText(query.value(i));
            }
            all << row;
        }
        return all;
    }
    QString dateTime(const QString& column) const { return stored->dialect().dateTimeText(column); }
    // 单号 and 审核标志 of every stored header, and the codes of each document's lines.
    QList<QStringList> documents() {
        return rows(QStringLiteral("select 单号,审核标志 from 销售主 order by 单号")) +
               rows(QStringLiteral("select 单号,编码 from 销售子 order by 单号,序号"));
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
    std::unique_ptr<Database> stored;
    std::unique_ptr<Tfrm_sell_pos> screen;
};
