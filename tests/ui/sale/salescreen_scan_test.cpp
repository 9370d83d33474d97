#include "data/database.h"
#include "ui/platform/messageboxes.h"
#include "ui/sale/saledocumentscreen.h"
#include "ui/sale/salescreenfixture.h"
#include "ui/sale/steadyscrollbar.h"

#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <cstring>

namespace {

// The grid (or a part of it) as the screen shows it must equal the same drawn from scratch: no
// stale pixels left by a partial repaint or a moved scroll.
void expectScreenShowsDrawnAfresh(QWidget* part) {
    QWidget* window = part->window();
    const QRect area(part->mapTo(window, QPoint()), part->size());
    const QImage shown =
        window->screen()
            ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), drawn.size());
    for (int y = 0; y < shown.height(); ++y) {
        if (std::memcmp(shown.constScanLine(y), drawn.constScanLine(y),
                        size_t(shown.bytesPerLine())) != 0) {
            ADD_FAILURE() << "the screen differs from the grid drawn afresh from pixel row " << y
                          << " of " << shown.height();
            return;
        }
    }
}

using Lines = QList<QStringList>;

const QString kUnregistered = QStringLiteral("此商品条形码还未登记!");

class SaleScreenScanTest : public SaleScreenTest {
protected:
    void SetUp() override {
        SaleScreenTest::SetUp();
        openScreen();
        ASSERT_TRUE(screen->started());
    }
    Lines lines() const {
        Lines all;
        for (int row = 1; row <= lineCount(); ++row) {
            all << line(row);
        }
        return all;
    }
    static QStringList empty() { return QStringList(8); }
    // The empty line at the end once a recalculation has been over it.
    static QStringList recalculatedEmpty() { return {"", "", "0", "0.00", "0.00", "0.00", "", ""}; }
};

TEST_F(SaleScreenScanTest, AScanBecomesALineWithTheQuantityOfTheBox) {
    setQuantity(QStringLiteral("2"));
    scan(QStringLiteral("6901001"));
    EXPECT_EQ(lines(), (Lines{{"P001", "瓶", "2", "1.00", "3.50", "7.00", "可乐", ""}, empty()}));
    EXPECT_EQ(total(), QStringLiteral("7"));
    EXPECT_EQ(cursor(), qMakePair(2, 1));
    EXPECT_EQ(codeBox()->text(), QString());
    EXPECT_TRUE(codeBox()->hasFocus());
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

TEST_F(SaleScreenScanTest, ASecondScanAddsToTheLineAndReturnModeNeverDoes) {
    scan(QStringLiteral("6901001"));
    scan(QStringLiteral("6901001"));
    EXPECT_EQ(lines(), (Lines{{"P001", "瓶", "2", "1.00", "3.50", "7.00", "可乐", ""},
                              recalculatedEmpty()}));
    EXPECT_EQ(total(), QStringLiteral("7"));

    scan(QStringLiteral("/-"));
    EXPECT_TRUE(control<QLabel>("Label46")->isVisible());
    scan(QStringLiteral("6901002"));
    scan(QStringLiteral("6901002"));
    const QStringList back = {"P002", "包", "-1", "1.00", "6.80", "-6.80", "饼干", ""};
    EXPECT_EQ(line(2), back);
    EXPECT_EQ(line(3), back);
    EXPECT_EQ(total(), QStringLiteral("-6.6"));
}

TEST_F(SaleScreenScanTest, TheQuantityBoxGivesTheNewLineAndWhatARepeatAdds) {
    setQuantity(QStringLiteral("3"));
    scan(QStringLiteral("6901002"));
    EXPECT_EQ(line(1)[2], QStringLiteral("3"));
    scan(QStringLiteral("6901002"));
    EXPECT_EQ(line(1), (QStringList{"P002", "包", "6", "1.00", "6.80", "40.80", "饼干", ""}));
    EXPECT_EQ(lineCount(), 2);
}

TEST_F(SaleScreenScanTest, ALineInAnotherUnitIsNotMerged) {
    scan(QStringLiteral("6901001"));
    clickCell(1, SaleLines::Unit);
    QTest::keyClick(grid(), Qt::Key_1);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid(), Qt::Key_Return);
    }
    EXPECT_EQ(cursor(), qMakePair(2, 1));
    scan(QStringLiteral("6901001"));
    EXPECT_EQ(lines(), (Lines{{"P001", "件", "1", "1.00", "42.00", "42.00", "可乐", ""},
                              {"P001", "瓶", "1", "1.00", "3.50", "3.50", "可乐", ""},
                              empty()}));
    EXPECT_EQ(total(), QStringLiteral("45.5"));
}

TEST_F(SaleScreenScanTest, AScanWithTheCursorOnALineWritesOverThatLine) {
    scan(QStringLiteral("6901001"));
    scan(QStringLiteral("6901002"));
    clickCell(1, SaleLines::Code);
    scan(QStringLiteral("6901003"));
    EXPECT_EQ(lines(), (Lines{{"P003", "支", "1", "1.00", "2.00", "2.00", "牙刷", ""},
                              {"P002", "包", "1", "1.00", "6.80", "6.80", "饼干", ""},
                              recalculatedEmpty()}));
    EXPECT_EQ(cursor(), qMakePair(2, 1));
    EXPECT_EQ(total(), QStringLiteral("8.8"));
}

TEST_F(SaleScreenScanTest, BarcodesNoSingleProductHasAreRefusedAndChangeNothing) {
    scan(QStringLiteral("6901002"));
    const Lines before = lines();
    const QString bad[] = {
        QStringLiteral("6909999"),                        // two products share it
        QStringLiteral("6901007"),                        // retired
        QStringLiteral("69\"01'002"),                     // quotes
        QStringLiteral("' or 1=1; delete from 商品 --"),  // SQL text
        QString(4096, QLatin1Char('7')),                  // 4 KB
        QStringLiteral("6901002\U0001F600"),              // outside GBK
    };
    for (const QString& text : bad) {
        folder.messages.clear();
        codeBox()->setText(text);
        QTest::keyClick(codeBox(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(folder.messages.shown, QStringList{kUnregistered}) << text.left(20).toStdString();
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(codeBox()->text(), QString());
        EXPECT_EQ(total(), QStringLiteral("6.8"));
    }
    auto db = folder.openBusinessDatabase();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 商品"))->toInt(), 17);
}

TEST_F(SaleScreenScanTest, ABurstOfScansGivesEveryLineInOrder) {
    // Fifty codes as a scanner types them, with no event processing between: each scan's
    // queued Enter keys must be handled before the next scan is.
    QList<int> sequence;
    for (int i = 0; i < 50; ++i) {
        sequence << (i * i + 3 * i) % 10;
    }
    QList<int> order;
    QMap<int, int> counts;
    for (int product : sequence) {
        if (!counts.contains(product)) {
            order << product;
        }
        ++counts[product];
        QTest::keyClicks(codeBox(), QStringLiteral("6902000%1").arg(product));
        QTest::keyClick(codeBox(), Qt::Key_Return);
    }
    QCoreApplication::processEvents();

    Lines expected;
    double sum = 0;
    for (int product : order) {
        const int count = counts[product];
        const int price = product + 1;
        sum += count * price;
        expected << QStringList{QStringLiteral("Q00%1").arg(product),
                                "个",
                                QString::number(count),
                                "1.00",
                                QStringLiteral("%1.00").arg(price),
                                QStringLiteral("%1.00").arg(count * price),
                                QStringLiteral("货品%1").arg(product),
                                ""};
    }
    // The last scan was a repeat: its recalculation went over the empty line too.
    ASSERT_GT(counts[sequence.last()], 1);
    expected << recalculatedEmpty();
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(total(), QString::number(sum));
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

namespace productreads {
int seen = 0;
void count(const QString& sql) {
    if (sql.contains(QStringLiteral("from 商品"), Qt::CaseInsensitive)) {
        ++seen;
    }
}
}  // namespace productreads

// Counts the events of one type that reach the widgets it watches.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == m_type ? 1 : 0;
        return false;
    }
    int count = 0;

private:
    QEvent::Type m_type;
};

TEST_F(SaleScreenScanTest, FiftyScansAtScannerSpeedFillEachLineOnceWithoutKeysToTheGrid) {
    // The scanner's keys wait in the event queue as they do when it types faster than the
    // till takes them in.
    EventCounter gridKeys(QEvent::KeyPress);
    grid()->installEventFilter(&gridKeys);
    codeBox()->setFocus();
    for (int i = 0; i < 50; ++i) {
        for (const QChar ch : QStringLiteral("6902000%1").arg(i % 10)) {
            QCoreApplication::postEvent(
                codeBox(), new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + (ch.unicode() - u'0'),
                                         Qt::NoModifier, QString(ch)));
        }
        QCoreApplication::postEvent(codeBox(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                             Qt::NoModifier, QStringLiteral("\r")));
    }
    productreads::seen = 0;
    Database::setStatementHook(productreads::count);
    QCoreApplication::processEvents();
    Database::setStatementHook(nullptr);

    EXPECT_EQ(gridKeys.count, 0);
    EXPECT_EQ(productreads::seen, 50) << "one product look-up a scan";
    ASSERT_EQ(lineCount(), 11);
    for (int product = 0; product < 10; ++product) {
        EXPECT_EQ(line(product + 1).mid(0, 3),
                  (QStringList{QStringLiteral("Q00%1").arg(product), "个", "5"}));
    }
    EXPECT_EQ(total(), QStringLiteral("275"));
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

TEST_F(SaleScreenScanTest, TheGridOnTheScreenIsTheGridDrawnAfresh) {
    // A scan repaints only the cells and the row it changed; the screen must still show the
    // whole grid as it is, the current cell's highlight and the search button included.
    for (int product = 0; product < 6; ++product) {
        scan(QStringLiteral("6902000%1").arg(product));
        QCoreApplication::processEvents();
    }
    expectScreenShowsDrawnAfresh(grid());
}

TEST_F(SaleScreenScanTest, TheScrolledGridOnTheScreenIsTheGridDrawnAfresh) {
    // Past the rows the grid shows, each new line scrolls the grid: what scrolling moved and
    // what it uncovered must match a fresh drawing, the search button included, whether the
    // grid's bottom edge cuts its last row or not. Return mode makes every scan a line of its
    // own.
    scan(QStringLiteral("/-"));
    for (const int cutOff : {0, 7, 13}) {
        SCOPED_TRACE(cutOff);
        QTest::keyClick(codeBox(), Qt::Key_F2);
        const int rowHeight = grid()->verticalHeader()->defaultSectionSize();
        const int shown = grid()->viewport()->height() % rowHeight;
        screen->resize(screen->width(),
                       screen->height() + (cutOff - shown + rowHeight) % rowHeight - rowHeight);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid()->viewport()->height() % rowHeight, cutOff);
        for (int scans = 0; scans < 40; ++scans) {
            scan(QStringLiteral("6902000%1").arg(scans % 10));
            QCoreApplication::processEvents();
        }
        ASSERT_GT(grid()->verticalScrollBar()->value(), 0);
        // The lines at once; the scroll bar's handle once the scanner has paused.
        expectScreenShowsDrawnAfresh(grid()->viewport());
        auto* bar = qobject_cast<SteadyScrollBar*>(grid()->verticalScrollBar());
        ASSERT_TRUE(bar);
        QTRY_VERIFY_WITH_TIMEOUT(!bar->repaintPending(), SteadyScrollBar::kLongestDelayMs * 2);
        QCoreApplication::processEvents();
        expectScreenShowsDrawnAfresh(grid());
    }
}

TEST_F(SaleScreenScanTest, TheColumnsKeepTheirWidthsAsTheLinesFillTheGrid) {
    // Return mode makes every scan a line of its own.
    scan(QStringLiteral("/-"));
    const int nameWidth = grid()->columnWidth(SaleLines::Name);
    for (int scans = 0; scans < 40; ++scans) {
        scan(QStringLiteral("6902000%1").arg(scans % 10));
        QCoreApplication::processEvents();
    }
    ASSERT_GT(grid()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid()->columnWidth(SaleLines::Name), nameWidth);
}

TEST_F(SaleScreenScanTest, ScansIntoAFullGridRepaintNeitherScrollBar) {
    // Each scan past the rows the grid shows widens the vertical bar's range; the bars are
    // drawn again only once the scanner pauses, and the horizontal one not at all.
    scan(QStringLiteral("/-"));
    for (int scans = 0; scans < 40; ++scans) {
        scan(QStringLiteral("6902000%1").arg(scans % 10));
        QCoreApplication::processEvents();
    }
    ASSERT_GT(grid()->verticalScrollBar()->maximum(), 0);
    EventCounter bars(QEvent::Paint);
    grid()->verticalScrollBar()->installEventFilter(&bars);
    grid()->horizontalScrollBar()->installEventFilter(&bars);
    for (int scans = 0; scans < 10; ++scans) {
        scan(QStringLiteral("6902000%1").arg(scans));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(bars.count, 0);
    EXPECT_EQ(lineCount(), 51);
}

// The screen with its real message boxes: a scanner goes on typing while one is up.
class SaleScreenScanAfterMessageTest : public SaleScreenTest {
protected:
    void SetUp() override {
        SaleScreenTest::SetUp();
        folder.context().messages = &boxes;
        openScreen();
        ASSERT_TRUE(screen->started());
    }
    // The scanner types `code` and Enter into whatever has the focus once the box is up.
    // `then` runs once the keys are typed (the next box to answer).
    static std::shared_ptr<bool> scanIntoTheBox(const QString& code, bool enter = true,
                                                std::function<void()> then = {}) {
        return whenModalShows<QMessageBox>([code, enter, then](QMessageBox* box) {
            EXPECT_EQ(box->text(), kUnregistered);
            // The scanner's keys go where the box's focus is (its button).
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClicks(focus, code);
            if (enter) {
                QTest::keyClick(focus, Qt::Key_Return);
            } else {
                QTest::keyClick(focus, Qt::Key_Space);  // the cashier closes the box
            }
            if (then) {
                then();
            }
        });
    }

    MessageBoxes boxes;
};

TEST_F(SaleScreenScanAfterMessageTest, AScanTypedIntoTheBoxIsEnteredOnceTheBoxHasGone) {
    const auto answered = scanIntoTheBox(QStringLiteral("6901001"));
    scan(QStringLiteral("6900000"));
    EXPECT_TRUE(*answered);
    EXPECT_EQ(line(1), (QStringList{"P001", "瓶", "1", "1.00", "3.50", "3.50", "可乐", ""}));
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(codeBox()->text(), QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SaleScreenScanAfterMessageTest, ScansTypedIntoOneBoxAfterAnotherAreEnteredInOrder) {
    // The first scan typed into the box is unknown too: its own box takes the next one.
    std::shared_ptr<bool> second;
    const auto first = scanIntoTheBox(QStringLiteral("6900001"), true, [&second] {
        second = scanIntoTheBox(QStringLiteral("6901002"));
    });
    scan(QStringLiteral("6900000"));
    EXPECT_TRUE(*first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(*second);
    // Both boxes are answered within the first scan's handling; what follows comes after.
    scan(QStringLiteral("6901003"));
    EXPECT_EQ(line(1).mid(0, 1), QStringList{"P002"});
    EXPECT_EQ(line(2).mid(0, 1), QStringList{"P003"});
    EXPECT_EQ(lineCount(), 3);
}

TEST_F(SaleScreenScanAfterMessageTest, TextWithoutEnterWaitsInTheCodeBox) {
    const auto answered = scanIntoTheBox(QStringLiteral("69010"), false);
    scan(QStringLiteral("6900000"));
    EXPECT_TRUE(*answered);
    EXPECT_EQ(codeBox()->text(), QStringLiteral("69010"));
    EXPECT_EQ(screen->focusWidget(), codeBox());
    QTest::keyClicks(codeBox(), QStringLiteral("02"));
    QTest::keyClick(codeBox(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(line(1).mid(0, 1), QStringList{"P002"});
}

}  // namespace
