#include "common/pickrecord.h"
#include "common/searchtext.h"
#include "data/tdata.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"
#include "ui/catalogue/tfrm_spzl.h"
#include "ui/sale/saledocumentscreen.h"

#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// The product chooser over the grid and the catalogue, reached from the sale screen of the
// document shop (P01 矿泉水 3.50, P02 面包 5.50, P20 可乐 3.00, P25 礼盒 25.00) as the cashier
// reaches them: typing into the grid's code column, the search button beside the line, F4,
// ">>", and the chooser's "查看商品".
class SaleScreenChooserTest : public SaleDocumentScreenTest {
protected:
    QWidget* chooser() const { return control<QWidget>("Panel4"); }
    QLineEdit* searchBox() const { return control<QLineEdit>("Edit12"); }
    QTableView* list() const { return control<QTableView>("DBGrid2"); }
    QTableView* grid() const { return control<QTableView>("grid1"); }
    QStringList& pickList() { return folder->context().data->PickList; }

    // The codes the chooser lists now.
    QStringList listed() const {
        QStringList codes;
        for (int row = 0; row < list()->model()->rowCount(); ++row) {
            codes << list()->model()->index(row, 0).data().toString();
        }
        return codes;
    }
    // Types a text into the code column of a line and presses Enter there.
    void typeCode(int row, const QString& text) {
        clickCell(row, SaleLines::Code);
        QTest::keyClicks(grid(), text);
        QTest::keyClick(grid(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void clickRow(QTableView* view, int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // The search button beside the current line, pressed with the mouse.
    void pressSearchButton() {
        auto* button = control<QPushButton>("BitBtn2");
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList line(int row) const {
        QStringList cells;
        for (int column = SaleLines::Code; column < SaleLines::ColumnCount; ++column) {
            cells << screen->lines().cell(row, column);
        }
        return cells;
    }
    QStringList codesOnLines() const {
        QStringList codes;
        for (int row = 1; row <= screen->lines().lastRow(); ++row) {
            codes << screen->lines().cell(row, SaleLines::Code);
        }
        return codes;
    }
};

QStringList split(const char* codes) {
    return QString::fromLatin1(codes).split(u' ', Qt::KeepEmptyParts);
}

TEST_P(SaleScreenChooserTest, ACodeMatchingNothingOpensAnEmptyChooserWithTheText) {
    openScreen();
    typeCode(1, QStringLiteral("ZZ9"));
    ASSERT_TRUE(chooser()->isVisible());
    EXPECT_EQ(searchBox()->text(), QStringLiteral("ZZ9"));
    EXPECT_TRUE(searchBox()->hasFocus());
    EXPECT_EQ(list()->model()->rowCount(), 0);
    // Leaving the panel hides it.
    QTest::mouseClick(codeBox(), Qt::LeftButton);
    EXPECT_FALSE(chooser()->isVisible());
    // So does Esc, back to the grid.
    typeCode(1, QStringLiteral("ZZ9"));
    ASSERT_TRUE(chooser()->isVisible());
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    EXPECT_FALSE(chooser()->isVisible());
    EXPECT_TRUE(grid()->hasFocus());
}

TEST_P(SaleScreenChooserTest, ACodeMatchingSeveralListsThemAndADoubleClickPutsOneOnTheLine) {
    openScreen();
    pickList() = {QStringLiteral("left from before")};
    typeCode(1, QStringLiteral("p0"));
    ASSERT_TRUE(chooser()->isVisible());
    EXPECT_EQ(listed(), split("P01 P02"));
    EXPECT_TRUE(pickList().isEmpty());
    // A double-click: a click, then the second press that the window system reports as one.
    const QPoint second = list()->visualRect(list()->model()->index(1, 2)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, second);
    QCoreApplication::processEvents();
    EXPECT_FALSE(chooser()->isVisible());
    EXPECT_EQ(
        line(1).mid(0, 8),
        QStringList({QStringLiteral("P02"), QStringLiteral("个"), QString(), QStringLiteral("1.00"),
                     QStringLiteral("5.50"), QString(), QStringLiteral("面包"), QString()}));
    EXPECT_EQ(cursor(), qMakePair(1, int(SaleLines::Unit)));
    EXPECT_TRUE(grid()->hasFocus());
}

TEST_P(SaleScreenChooserTest, EnterInTheListPicksTheHighlightedProduct) {
    openScreen();
    typeCode(1, QStringLiteral("ZZ9"));
    searchBox()->clear();
    // A key typed into the empty box first lists every product on sale; Enter then searches.
    QTest::keyClick(searchBox(), Qt::Key_P);
    EXPECT_EQ(listed(), split("P01 P02 P20 P25"));
    QTest::keyClick(searchBox(), Qt::Key_Backspace);
    // "@" searches like Enter, and is not typed.
    QTest::keyClicks(searchBox(), QStringLiteral("2@"));
    EXPECT_EQ(searchBox()->text(), QStringLiteral("2"));
    EXPECT_EQ(listed(), split("P02 P20 P25"));
    ASSERT_TRUE(list()->hasFocus());
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->lines().cell(1, SaleLines::Code), QStringLiteral("P20"));
    EXPECT_EQ(screen->lines().cell(1, SaleLines::Price), QStringLiteral("3.00"));
    EXPECT_EQ(screen->lines().cell(1, SaleLines::Name), QStringLiteral("可乐"));
}

// The chooser's box takes no more than a search uses: a pasted page is cut, and searched.
TEST_P(SaleScreenChooserTest, APastedPageIsCutToTheSearchBox) {
    openScreen();
    typeCode(1, QStringLiteral("ZZ9"));
    searchBox()->clear();
    QApplication::clipboard()->setText(QString(200, QLatin1Char('%')) + QStringLiteral("可乐"));
    QTest::keyClick(searchBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(searchBox()->text(), QString(searchtext::kMaxLength, QLatin1Char('%')));
    QTest::keyClick(searchBox(), Qt::Key_Return);
    EXPECT_EQ(listed(), split("P01 P02 P20 P25"));
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

// By keys alone: Down in the search box goes into the list, Tab reaches the panel's buttons,
// each has its letter, Space and Ctrl+Space tick products as clicks do, and Alt+I imports them.
TEST_P(SaleScreenChooserTest, TheChooserIsWalkedByKeysAlone) {
    openScreen();
    typeCode(1, QStringLiteral("p0"));
    ASSERT_TRUE(chooser()->isVisible());
    ASSERT_TRUE(searchBox()->hasFocus());
    QStringList visited;
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, split("BitBtn3 DBGrid2 Button5 LbSpeedButton3"));
    EXPECT_EQ(keywalk::withoutAccelerator(chooser()).join(u' ').toStdString(), "");

    searchBox()->setFocus();
    list()->setCurrentIndex(QModelIndex());
    QTest::keyClick(searchBox(), Qt::Key_Down);
    ASSERT_TRUE(list()->hasFocus());
    EXPECT_EQ(list()->currentIndex().row(), 0);
    QTest::keyClick(list(), Qt::Key_Space);
    QTest::keyClick(list(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_Space, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(pickList().size(), 2);
    QTest::keyClick(list(), Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !chooser()->isVisible(); }, 1000));
    EXPECT_EQ(codesOnLines(), split("P01 P02 "));
    EXPECT_EQ(total(), QStringLiteral("9"));
}

// The chooser as the till's display shows it: its products whole, its text as large as the
// screen asks, and the unit prompt of the line clear of it.
TEST_P(SaleScreenChooserTest, TheChooserLayoutShowsItsProductsWholeBesideTheUnitPrompt) {
    openScreen();
    clickCell(1, SaleLines::Code);
    QTest::keyClicks(grid(), QStringLiteral("p0"));
    // Enter goes down in the grid and comes up where the focus went: the chooser's search box.
    QTest::keyPress(grid(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(chooser()->isVisible());
    QTest::qWait(50);
    layoutchecks::saveScreenshot(screen.get(), QStringLiteral("chooser"));
    const int margin = 2 * (list()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    EXPECT_EQ(layoutchecks::clippedCells(list(), margin).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::clippedTexts(chooser()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::smallText(chooser()).join(u'\n').toStdString(), "");
    auto* prompt = control<QWidget>("Panel6");
    ASSERT_TRUE(prompt->isVisible());
    const QRect promptOnGrid(prompt->mapTo(grid(), QPoint(0, 0)), prompt->size());
    EXPECT_FALSE(promptOnGrid.intersects(chooser()->geometry()))
        << "the chooser covers the unit prompt";
}

TEST_P(SaleScreenChooserTest, ThreeTickedProductsImportOntoTheTrailingLine) {
    openScreen();
    clickCell(1, SaleLines::Code);
    pressSearchButton();
    ASSERT_TRUE(chooser()->isVisible());
    EXPECT_EQ(listed(), split("P01 P02 P20 P25"));
    clickRow(list(), 0);
    clickRow(list(), 1, Qt::ControlModifier);
    clickRow(list(), 2, Qt::ControlModifier);
    EXPECT_EQ(pickList().size(), 3);
    QTest::mouseClick(control<QPushButton>("Button5"), Qt::LeftButton);
    EXPECT_FALSE(chooser()->isVisible());
    EXPECT_EQ(codesOnLines(), split("P01 P02 P20 "));
    EXPECT_EQ(line(3).mid(0, 6), QStringList({QStringLiteral("P20"), QStringLiteral("个"),
                                              QStringLiteral("1"), QStringLiteral("1.00"),
                                              QStringLiteral("3.00"), QStringLiteral("3.00")}));
    EXPECT_EQ(total(), QStringLiteral("12"));
    EXPECT_EQ(pickList().size(), 3);  // kept until the chooser opens again
}

TEST_P(SaleScreenChooserTest, AnImportOverAnExistingLineTakesItAndTheLinesBelow) {
    openScreen();
    scan(QStringLiteral("6900001"));
    scan(QStringLiteral("6900002"));
    ASSERT_EQ(codesOnLines(), split("P01 P02 "));
    clickCell(1, SaleLines::Code);
    pressSearchButton();
    clickRow(list(), 2);
    clickRow(list(), 3, Qt::ControlModifier);
    QTest::mouseClick(control<QPushButton>("Button5"), Qt::LeftButton);
    EXPECT_EQ(codesOnLines(), split("P20 P25   "));
    EXPECT_EQ(total(), QStringLiteral("28"));
}

TEST_P(SaleScreenChooserTest, ProductsTickedInTheCatalogueAreImportedWhenItCloses) {
    openScreen();
    typeCode(1, QStringLiteral("ZZ9"));
    const auto answered = whenModalShows<Tfrm_spzl>([](Tfrm_spzl* catalogue) {
        auto* products = catalogue->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        const auto click = [products](int row, Qt::KeyboardModifiers modifiers) {
            const QRect cell = products->visualRect(products->model()->index(row, 1));
            QTest::mouseClick(products->viewport(), Qt::LeftButton, modifiers, cell.center());
        };
        click(1, {});                   // P02, by code
        click(3, Qt::ControlModifier);  // P25
        QTest::keyClick(products, Qt::Key_Escape);
    });
    QTest::mouseClick(control<QToolButton>("LbSpeedButton3"), Qt::LeftButton);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(codesOnLines(), split("P02 P25 "));
    EXPECT_EQ(total(), QStringLiteral("30.5"));
    ASSERT_EQ(pickList().size(), 2);
    EXPECT_EQ(pickrecord::read(pickList().first())->unit, QStringLiteral("个"));
    EXPECT_TRUE(pickList().first().contains(QStringLiteral("$55#门店仓库$66#")));
    // The catalogue stays in import mode; F4 opens it without importing afterwards.
    const auto again = whenModalShows<Tfrm_spzl>([](Tfrm_spzl* catalogue) {
        auto* products = catalogue->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {},
                          products->visualRect(products->model()->index(0, 1)).center());
        catalogue->reject();
    });
    press(Qt::Key_F4);
    EXPECT_TRUE(*again);
    ASSERT_EQ(pickList().size(), 1);
    EXPECT_EQ(pickrecord::read(pickList().first())->code, QStringLiteral("P01"));
    EXPECT_EQ(codesOnLines(), split("P02 P25 "));
}

TEST_P(SaleScreenChooserTest, F4AndTheTypedCommandOpenTheCatalogueToBrowse) {
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    QStringList titles;
    int rows = 0;
    const auto answered = whenModalShows<Tfrm_spzl>([&](Tfrm_spzl* catalogue) {
        auto* products = catalogue->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        rows = products->model()->rowCount();
        for (int column = 0; column < products->model()->columnCount(); ++column) {
            titles << products->model()->headerData(column, Qt::Horizontal).toString();
        }
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {},
                          products->visualRect(products->model()->index(0, 1)).center());
        QTest::keyClick(products, Qt::Key_Escape);
    });
    press(Qt::Key_F4);
    ASSERT_TRUE(*answered);
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(titles.contains(QStringLiteral("进价")));  // 001 may not see it
    EXPECT_TRUE(pickList().isEmpty());                      // browsing ticks nothing
    EXPECT_TRUE(codeBoxFocused());

    const auto typed = whenModalShows<Tfrm_spzl>([](Tfrm_spzl* catalogue) { catalogue->reject(); });
    scan(QStringLiteral(">>"));
    EXPECT_TRUE(*typed);
    EXPECT_TRUE(codeBox()->text().isEmpty());

    const auto clicked =
        whenModalShows<Tfrm_spzl>([](Tfrm_spzl* catalogue) { catalogue->reject(); });
    QTest::mouseClick(control<QPushButton>("BitBtn9"), Qt::LeftButton);
    EXPECT_TRUE(*clicked);
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenChooserTest, kAllEngines, engineName);

}  // namespace
