#include "offline/productcopyrefresher.h"

#include "offline/copyshop.h"
#include "offline/productcopy.h"
#include "sale/productqueries.h"
#include "support/recordinglog.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// What the refresher reported, counted on the test's thread.
struct Reports {
    explicit Reports(ProductCopyRefresher& refresher) {
        QObject::connect(&refresher, &ProductCopyRefresher::refreshed, &context,
                         [this](const QDateTime& at) {
                             ++refreshed;
                             last = at;
                         });
        QObject::connect(&refresher, &ProductCopyRefresher::refreshFailed, &context,
                         [this](const QString& reason) { failures << reason; });
    }
    QObject context;
    int refreshed = 0;
    QDateTime last;
    QStringList failures;
};

class ProductCopyRefresherTest : public CopyShopTest {
protected:
    // A connection to the business database of the program folder, opened on the thread that
    // calls it.
    ProductCopyRefresher::Opener tillsServer() {
        const QString file = fixture->demoFolder() + QStringLiteral("SMDT.db");
        return [file, engine = engine()](QString* error) {
            return engine == Engine::Sqlite ? Database::openSqlite(file, error)
                                            : engines::openPostgres(error);
        };
    }

    double copiedPrice() {
        auto copy = openCopy();
        const auto product = ProductQueries(*copy).productByCode(QStringLiteral("A001"));
        return product ? product->price : -1;
    }
};

// The refresh runs on the refresher's thread: start() returns while it waits for its
// connection, and the copy reads meanwhile as it was.
TEST_P(ProductCopyRefresherTest, StartRefreshesInTheBackground) {
    refreshCopy();
    fixture->seed(QStringLiteral("UPDATE 商品 SET 售价=4.2 WHERE 编码='A001';\n"));
    QSemaphore serverMayOpen;
    const auto open = tillsServer();
    ProductCopyRefresher refresher(
        [&](QString* error) {
            serverMayOpen.acquire();
            return open(error);
        },
        copyFile());
    Reports reports(refresher);
    refresher.start(1h, 1h);
    EXPECT_EQ(copiedPrice(), 3.5);
    EXPECT_EQ(reports.refreshed, 0);
    serverMayOpen.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.refreshed == 1; }, 60000));
    EXPECT_EQ(copiedPrice(), 4.2);
    EXPECT_EQ(ProductCopy(copyFile()).refreshedAt(), reports.last);
    EXPECT_TRUE(reports.failures.isEmpty());
}

TEST_P(ProductCopyRefresherTest, RefreshNowTakesTheServersChanges) {
    ProductCopyRefresher refresher(tillsServer(), copyFile());
    Reports reports(refresher);
    refresher.start(1h, 1h);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.refreshed == 1; }, 60000));
    EXPECT_EQ(copiedPrice(), 3.5);
    fixture->seed(QStringLiteral("UPDATE 商品 SET 售价=4.2 WHERE 编码='A001';\n"));
    refresher.refreshNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.refreshed == 2; }, 60000));
    EXPECT_EQ(copiedPrice(), 4.2);
}

// While the cashier scans, the refresh waits before its pages, leaving the server and the line
// to the till's look-ups; a cashier who never pauses delays it by a bounded wait a page and
// never stops it.
TEST_P(ProductCopyRefresherTest, ARefreshGivesWayToScansButAlwaysEnds) {
    ProductCopyRefresher refresher(tillsServer(), copyFile());
    Reports reports(refresher);
    refresher.noteActivity();
    refresher.start(1h, 1h);
    QElapsedTimer scanning;
    scanning.start();
    while (scanning.elapsed() < ProductCopyRefresher::kLongestWait.count() / 2) {
        refresher.noteActivity();
        QTest::qWait(20);
        ASSERT_EQ(reports.refreshed, 0) << "refreshed after " << scanning.elapsed() << " ms";
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            refresher.noteActivity();
            return reports.refreshed == 1;
        },
        60000));
    EXPECT_EQ(copiedPrice(), 3.5);
}

// A server that cannot be reached is tried again after the short wait, not the long one.
TEST_P(ProductCopyRefresherTest, AFailedRefreshIsTriedAgainSoon) {
    std::atomic<int> attempts{0};
    const auto open = tillsServer();
    ProductCopyRefresher refresher(
        [&](QString* error) -> std::unique_ptr<Database> {
            if (++attempts < 3) {
                *error = QStringLiteral("could not connect to server: Connection refused");
                return nullptr;
            }
            return open(error);
        },
        copyFile());
    Reports reports(refresher);
    RecordingLog log;
    refresher.start(1h, 20ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.refreshed == 1; }, 60000));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(reports.failures,
              QStringList(2, QStringLiteral("could not connect to server: Connection refused")));
    // The log names a cause once, however often it is met.
    EXPECT_EQ(log.errors(), QStringList{QStringLiteral("offline: product copy not refreshed: "
                                                       "could not connect to server: Connection "
                                                       "refused")});
    EXPECT_EQ(copiedPrice(), 3.5);
}

// Ending the till ends the refresher's thread, whether it ran or not.
TEST_P(ProductCopyRefresherTest, ARefresherEndsWithItsOwner) {
    { ProductCopyRefresher never(tillsServer(), copyFile()); }
    auto started = std::make_unique<ProductCopyRefresher>(tillsServer(), copyFile());
    started->start();
    started.reset();
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductCopyRefresherTest, kAllEngines, engineName);

}  // namespace
