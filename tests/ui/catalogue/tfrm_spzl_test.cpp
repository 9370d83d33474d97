/*
 * Drives the catalogue form Tfrm_spzl with real mouse clicks and key presses, once for each engine
 * the suite is instantiated with, over the small catalogue shop seeded into a program folder.
 * SetUp seeds and opens the data. Each test then calls open() to build and show the form for an
 * operator number. Helpers read back what the user sees: the grid's visible titles, the codes in
 * its first column, the record-count label and tree nodes found by caption. Import-mode tests set
 * Tdata's import fields before open() and afterwards read Tdata::PickList, the list of product
 * records the form fills when rows are ticked.
 */
#include "ui/catalogue/tfrm_spzl.h"
#include "catalogue/cataloguelisting.h"
#include "catalogue/cataloguetestdata.h"
#include "common/pickrecord.h"
#include "common/searchtext.h"
#include "data/tdata.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"
#include "support/ui/namedchild.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The catalogue over the small catalogue shop, on SQLite and PostgreSQL, shown and driven with
// the mouse and the keyboard.
class CatalogueFormTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // If the base setup skipped this engine or failed fatally, stop before seeding. Nothing
        // after this point could work, and folder stays null.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder = std::make_unique<ProgramFolderFixture>(engine());
        folder->seed(kCatalogueShop);
        folder->openData();
    }
    // Destroys the form in TearDown, before the fixture and its folder, whose context the form was
    // built on.
    void TearDown() override { form.reset(); }

    Tdata& data() { return *folder->context().data; }

    // Builds a fresh form for the operator, with 888 as the default. The cost-price test shows
    // that 888 sees the 进价 column and 001 does not. Any message the folder recorded while the form
    // opened counts as a failure, so opening must raise none.
    void open(const QString& operatorNo = QStringLiteral("888")) {
        form = std::make_unique<Tfrm_spzl>(folder->context(), operatorNo);
        form->show();
        form->activateWindow();
        // Waits until the window is active so that key presses sent later reach the form's focused
        // control.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        for (const QString& e : folder->messages.all())
            ADD_FAILURE() << e.toStdString();
    }

    template <typename T>
    T* control(const char* name) const {
        // Looks a control up by its object name on the form, such as DBGrid1, TreeView1 or Edit1.
        return namedChild<T>(form.get(), name);
    }
    QTableView* grid() const { return control<QTableView>("DBGrid1"); }
    QTreeWidget* tree() const { return control<QTreeWidget>("TreeView1"); }
    QString count() const { return control<QLabel>("recordCount")->text(); }

    // Collects the texts of columns that are not hidden, in model column order. Callers use a
    // title's position in this list as its model column.
    QStringList titles() const {
        QStringList out;
        const QHeaderView* header = grid()->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            if (!header->isSectionHidden(column)) {
                out << grid()->model()->headerData(column, Qt::Horizontal).toString();
            }
        }
        return out;
    }
    // The codes of the rows the grid holds now.
    QStringList codes() const {
        QStringList out;
        // Column 0 holds the product code. Only rows the model has loaded are read, so a listing
        // longer than a page yields only its first page here.
        for (int row = 0; row < grid()->model()->rowCount(); ++row) {
            out << grid()->model()->index(row, 0).data().toString();
        }
        return out;
    }

    // Walks every tree item depth-first and returns the first whose caption matches exactly.
    // Captions carry the code in brackets, as in 饮料(01). A missing caption records a failure and
    // returns null.
    QTreeWidgetItem* node(const QString& caption) const {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->text(0) == caption) {
                return *it;
            }
        }
        ADD_FAILURE() << "no node " << caption.toStdString();
        return nullptr;
    }
    void pressOn(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
        // Sends the press and the release separately at the item's centre. The button can be
        // chosen, and a right press on the root is used to list every product.
        QTest::mousePress(tree()->viewport(), button, {}, tree()->visualItemRect(item).center());
        QTest::mouseRelease(tree()->viewport(), button, {}, tree()->visualItemRect(item).center());
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        // Clicks in column 1 rather than the code column, at the middle of that row's cell. In
        // import mode, Ctrl as a modifier adds the row to the pick or removes it from the pick.
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void clickTitle(const QString& title) {
        QHeaderView* header = grid()->horizontalHeader();
        const int column = int(titles().indexOf(title));
        ASSERT_GE(column, 0) << title.toStdString();
        // Clicks five pixels into the section and halfway down the header, so the click lands
        // inside the title rather than on a section border.
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<Tfrm_spzl> form;
};

// Splits a space-separated list of codes and drops empty parts, so "a  b" gives two codes.
QStringList split(const char* codes) {
    return QString::fromLatin1(codes).split(u' ', Qt::SkipEmptyParts);
}

TEST_P(CatalogueFormTest, OpensOnEveryProductWithTheWholeTreeOpen) {
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("商品资料管理"));
    EXPECT_EQ(codes(), split("01 0101 0199 0201 0202 1001 B01X b01y"));
    // Right after opening, the count label has no number yet.
    EXPECT_EQ(count(), QStringLiteral("记录数："));
    // Every level is open; a category flagged as having sub-categories without any shows as a
    // last level once opened.
    QTreeWidgetItem* drinks = node(QStringLiteral("饮料(01)"));
    EXPECT_TRUE(drinks->isExpanded());
    EXPECT_EQ(drinks->childCount(), 2);
    EXPECT_TRUE(node(QStringLiteral("橙汁类(0101)"))->parent() == drinks);
    // These categories have no children, so their nodes must not show an expand indicator that
    // would promise sub-items.
    for (const char* leaf : {"其他饮料(0199)", "乳品(02)", "粮油(10)"}) {
        const QTreeWidgetItem* item = node(QString::fromUtf8(leaf));
        EXPECT_EQ(item->childCount(), 0) << leaf;
        EXPECT_NE(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << leaf;
    }
}

TEST_P(CatalogueFormTest, CostPriceOnlyForAnOperatorWithTheRight) {
    // Operator 001 does not see 进价, even after listing a category, sorting and searching. No cell
    // anywhere may show the purchase price as money.
    open(QStringLiteral("001"));
    EXPECT_FALSE(titles().contains(QStringLiteral("进价")));
    pressOn(node(QStringLiteral("饮料(01)")));
    clickTitle(QStringLiteral("售价"));
    form->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("果"));
    QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton);
    EXPECT_FALSE(titles().contains(QStringLiteral("进价")));
    for (int row = 0; row < grid()->model()->rowCount(); ++row) {
        for (int column = 0; column < grid()->model()->columnCount(); ++column) {
            // 苹果汁's purchase price of 2 would read ￥2.00.
            EXPECT_NE(grid()->model()->index(row, column).data().toString(),
                      QStringLiteral("￥2.00"));
        }
    }
    // The form is rebuilt rather than reused, because the operator's right is given to the
    // constructor.
    form.reset();
    open(QStringLiteral("888"));
    // For operator 888, 进价 is the fifth of the first seven titles, between 单位 and 批价.
    EXPECT_EQ(titles().mid(0, 7), (QStringList{QStringLiteral("编码"), QStringLiteral("速记码"),
                                               QStringLiteral("品名+规格"), QStringLiteral("单位"),
                                               QStringLiteral("进价"), QStringLiteral("批价"),
                                               QStringLiteral("售价")}));
}

TEST_P(CatalogueFormTest, APressOnTheTreeListsTheCategoryUnderTheMouse) {
    open();
    // A left press on 饮料(01) lists the four products under it and its sub-categories, in the order
    // the form returns them.
    pressOn(node(QStringLiteral("饮料(01)")));
    EXPECT_EQ(codes(), split("0101 B01X 01 0199"));
    EXPECT_EQ(count(), QStringLiteral("记录数：4"));
    // A right press on the root 商品类别 lists all 8 products. Their order here differs from the order
    // shown on opening.
    pressOn(node(QStringLiteral("商品类别")), Qt::RightButton);
    EXPECT_EQ(codes(), split("0202 b01y 0101 0201 B01X 01 0199 1001"));
    EXPECT_EQ(count(), QStringLiteral("记录数：8"));
    // Below the last node there is no category: nothing changes.
    QTest::mousePress(tree()->viewport(), Qt::LeftButton, {},
                      QPoint(5, tree()->viewport()->height() - 3));
    EXPECT_EQ(count(), QStringLiteral("记录数：8"));
    // A money column as the catalogue shows it.
    pressOn(node(QStringLiteral("饮料(01)")));
    // Row 2 of the 饮料 listing is product 01. Its 价格一 is shown with a currency sign, a thousands
    // separator and two decimals.
    const int price = int(titles().indexOf(QStringLiteral("价格一")));
    EXPECT_EQ(grid()->model()->index(2, price).data().toString(), QStringLiteral("￥1,234.50"));
}

// More rows than a page: they show at once, and "记录数：" gets its number once the grid has
// painted them (the count is a pass of its own over the listing).
TEST_P(CatalogueFormTest, ALongListingShowsItsRowsFirstAndItsCountOnceTheyArePainted) {
    // Adds category 05 with 250 products. The padding in arg(i, 3, 10, '0') turns i = 7 into code
    // 05007, and every row ends with a comma except the last, which ends the statement.
    QString seed = QStringLiteral(
        "INSERT INTO 类别 (编码, 类名, 父项编码, 未级标志) VALUES ('05', '杂货', '0', '是');\n"
        "INSERT INTO 商品 (编码, 品名, 单位) VALUES ");
    for (int i = 0; i < 250; ++i) {
        seed += QStringLiteral("('05%1', '杂货%1', '个')%2")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i < 249 ? QStringLiteral(",") : QStringLiteral(";\n"));
    }
    folder->seed(seed);
    open();
    pressOn(node(QStringLiteral("杂货(05)")));
    // Only one page of rows is loaded at first, so rowCount equals the page size while the count
    // label still has no number.
    EXPECT_EQ(grid()->model()->rowCount(), PagedListModel::kPageSize);
    EXPECT_EQ(count(), QStringLiteral("记录数："));
    QElapsedTimer waited;
    waited.start();
    // Polls in 10 ms steps for up to five seconds. The event loop must run for the count to
    // arrive.
    while (count() == QStringLiteral("记录数：") && waited.elapsed() < 5000) {
        QTest::qWait(10);
    }
    EXPECT_EQ(count(), QStringLiteral("记录数：250"));
    // The deferred count must not raise a database message on either engine.
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

TEST_P(CatalogueFormTest, TheSearchBarIsFilledWithEnterAndSearchedByItsButton) {
    open();
    auto* code = control<QLineEdit>("Edit1");
    code->setFocus();
    // Enter in the code box Edit1 moves focus on to Edit2, where lh typed and searched with
    // SpeedButton2 finds the two B01 products.
    QTest::keyClick(code, Qt::Key_Return);
    auto* quickCode = control<QLineEdit>("Edit2");
    EXPECT_TRUE(quickCode->hasFocus());
    QTest::keyClicks(quickCode, QStringLiteral("lh"));
    QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(codes(), split("B01X b01y"));
    EXPECT_EQ(count(), QStringLiteral("记录数：2"));
    // Searching with Edit2 cleared gives 7 rows, one fewer than the root listing of 8.
    quickCode->clear();
    QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(count(), QStringLiteral("记录数：7"));
    // Esc on any control closes the catalogue.
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// A page pasted into a search box (here a hundred "%", a NUL and more) is cut to what the box
// takes, and the search runs without a message from the database.
TEST_P(CatalogueFormTest, APastedPageIsCutToTheBoxAndSearchedWithoutAnError) {
    open();
    // A hundred %, then a NUL, a Chinese character and a hundred x. Each box keeps only its first
    // searchtext::kMaxLength characters, all of them %, so the NUL and what follows never reach
    // the box.
    const QString pasted =
        QString(100, QLatin1Char('%')) + QChar(0) + QStringLiteral("橙") + QString(100, u'x');
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit6"}) {
        auto* box = control<QLineEdit>(name);
        // The clipboard is set again before each paste, and Ctrl+V goes to the box that has just
        // taken focus.
        QApplication::clipboard()->setText(pasted);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString(searchtext::kMaxLength, QLatin1Char('%'))) << name;
    }
    QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton);
    // A search made of % signs lists the same 7 products as an empty search.
    EXPECT_EQ(count(), QStringLiteral("记录数：7"));
    EXPECT_TRUE(folder->messages.all().isEmpty())
        << folder->messages.all().join(u'\n').toStdString();
}

TEST_P(CatalogueFormTest, TitlesSortAndShowTheirDirection) {
    open();
    pressOn(node(QStringLiteral("饮料(01)")));
    // The first click on 售价 sorts ascending and shows the indicator. The second click reverses the
    // order.
    clickTitle(QStringLiteral("售价"));
    EXPECT_EQ(codes(), split("01 0101 0199 B01X"));
    const QHeaderView* header = grid()->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(QStringLiteral("售价"));
    EXPECT_EQ(codes(), split("B01X 0199 0101 01"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // 保质期 has no sort, so clicking it leaves both the rows and the indicator's section unchanged.
    clickTitle(QStringLiteral("保质期"));  // no sort button
    EXPECT_EQ(codes(), split("B01X 0199 0101 01"));
    EXPECT_EQ(header->sortIndicatorSection(), int(titles().indexOf(QStringLiteral("售价"))));
}

TEST_P(CatalogueFormTest, InImportModeClicksTickProductsForTheSaleScreen) {
    // Import mode is set through Tdata before open(). The entry left from before is dropped by the
    // first plain click.
    data().ImportModeMarker = QStringLiteral("000");
    data().ImportWarehouse = QStringLiteral("门店仓库");
    data().PickList = {QStringLiteral("left from before")};
    open();
    pressOn(node(QStringLiteral("饮料(01)")));  // 0101 B01X 01 0199
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    QStringList picked;
    for (const QString& record : data().PickList) {
        picked << pickrecord::read(record)->code;
    }
    EXPECT_EQ(picked, split("0101 B01X 0199"));
    // The first record is compared as its whole text, so this test fixes its field order and
    // markers, the warehouse taken from ImportWarehouse included.
    EXPECT_EQ(data().PickList.first(),
              QStringLiteral("$11#0101$22#瓶$33#1$55#门店仓库$66#$77#1$88#4.8$99#橙汁$00#"));
    // A Ctrl+click on a ticked row unticks it, leaving 0101 and 0199.
    clickRow(1, Qt::ControlModifier);  // unticked again
    EXPECT_EQ(data().PickList.size(), 2);
    // A click without Ctrl replaces the whole pick with row 2, product 01.
    clickRow(2);  // a plain click starts afresh
    ASSERT_EQ(data().PickList.size(), 1);
    EXPECT_EQ(pickrecord::read(data().PickList.first())->code, QStringLiteral("01"));
}

// By keys alone: Tab reaches every control and each button has its letter (the supplier's
// "..." beside its box does nothing at the front desk); Alt+Q searches, Enter on the tree lists
// the category and goes on to the grid, where Space and Ctrl+Space tick rows as clicks do.
TEST_P(CatalogueFormTest, TheCatalogueIsWalkedByKeysAlone) {
    data().ImportModeMarker = QStringLiteral("000");
    data().ImportWarehouse = QStringLiteral("门店仓库");
    open();
    control<QLineEdit>("Edit1")->setFocus();
    // Tab, starting from Edit1, must reach every focusable control, and SpeedButton1 is the only
    // control allowed to lack an accelerator.
    EXPECT_EQ(keywalk::unreachedByTab(form.get()).join(u' ').toStdString(), "");
    EXPECT_EQ(keywalk::withoutAccelerator(form.get()).join(u' ').toStdString(), "SpeedButton1");

    // Alt+J moves focus to Edit2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), control<QLineEdit>("Edit2"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lh"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    // The search started by Alt+Q is waited for, for up to a second, rather than checked at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return codes() == split("B01X b01y"); }, 1000));

    tree()->setFocus();
    tree()->setCurrentItem(node(QStringLiteral("饮料(01)")));
    // Enter on the current node lists that category and hands focus to the grid.
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_EQ(codes(), split("0101 B01X 01 0199"));
    ASSERT_EQ(QApplication::focusWidget(), grid());
    // Ctrl+Home goes to row 0 (0101) and Space ticks it. Two Ctrl+Down move on to row 2 (01), and
    // Ctrl+Space adds that row, giving 0101 and then 01.
    QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_Space);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_Space, Qt::ControlModifier);
    // Lets queued events finish before PickList is read.
    QApplication::processEvents();
    QStringList picked;
    for (const QString& record : data().PickList) {
        picked << pickrecord::read(record)->code;
    }
    EXPECT_EQ(picked, split("0101 01"));
}

// The catalogue as the till's display shows it: its text as large as the display asks.
TEST_P(CatalogueFormTest, TheLayoutDrawsTheTextLargeEnough) {
    open();
    pressOn(node(QStringLiteral("饮料(01)")));
    // Lets the listing paint before the screenshot and the layout checks.
    QApplication::processEvents();
    layoutchecks::saveScreenshot(form.get(), QStringLiteral("catalogue"));
    EXPECT_EQ(layoutchecks::smallText(form.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::overlaps(form.get()).join(u'\n').toStdString(), "");
    // Grid rows must be at least as tall as one line of the grid's font.
    EXPECT_GE(grid()->verticalHeader()->defaultSectionSize(), grid()->fontMetrics().height());
}

TEST_P(CatalogueFormTest, InBrowseModeClicksTickNothing) {
    // Without an import marker the form only browses. Plain clicks and Ctrl clicks both leave
    // PickList exactly as it was.
    data().PickList = {QStringLiteral("kept")};
    open();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(data().PickList, QStringList{QStringLiteral("kept")});
}

// Runs every test once for each engine in kAllEngines, with engineName naming each run.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogueFormTest, kAllEngines, engineName);

}  // namespace
