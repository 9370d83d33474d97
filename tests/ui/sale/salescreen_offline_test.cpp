#include "ui/sale/saledocumentscreen.h"

#include "accountsets/accountsets.h"
#include "data/tdata.h"
#include "offline/localholds.h"
#include "offline/productcopy.h"
#include "offline/salejournal.h"
#include "offline/stationclaim.h"
#include "operators/operatorcache.h"
#include "platform/odbcsource.h"
#include "sale/salescreenstart.h"
#include "support/tcpforwarder.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QTableView>

namespace {

using Rows = QList<QStringList>;

const QString kBarcode = QStringLiteral("6901234500017");
const QStringList kOfflineLine = {"P90", "个", "1", "1.00", "3.50", "3.50", "离线饼干", ""};

// The till reaches its server through a port of the test's own, which the test closes to take
// the server away and opens to bring it back. The first start is made with the server there,
// as a till is put into service; the next ones with it gone.
class SaleScreenOfflineTest : public SaleDocumentScreenTest {
protected:
    void SetUp() override {
        SaleDocumentScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        seedProduct(QStringLiteral("P90"), QStringLiteral("离线饼干"), QStringLiteral("个"),
                    QStringLiteral("3.50"), kBarcode);
        folder->seed(QStringLiteral("INSERT INTO 业务员 (业务员姓名) VALUES ('张三'),('李四');\n"));
        server = std::make_unique<TcpForwarder>(qEnvironmentVariable("FRONTDESK_PG_HOST"),
                                                qEnvironmentVariableIntValue("FRONTDESK_PG_PORT"));
        ASSERT_TRUE(server->isOpen());
        OdbcSource source(folder->odbcIniPath());
        ASSERT_TRUE(source.setValue(QStringLiteral("Servername"), QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(source.setValue(QStringLiteral("Port"), QString::number(server->port())));
    }
    void TearDown() override {
        screen.reset();
        sets.reset();
    }

    // The account set opened as the account-set screen opens it; false when it was refused.
    bool openAccountSet() {
        screen.reset();
        sets.reset();
        folder->program.endCalls = 0;
        sets = std::make_unique<AccountSets>(folder->context(), OdbcSource(folder->odbcIniPath()));
        if (!sets->openCatalogue()) {
            return false;
        }
        sets->reload(false);
        return sets->open(0);
    }

    // A start with the server there, until the till has its copy of the products.
    void putIntoService() {
        ASSERT_TRUE(openAccountSet());
        openScreen();
        ProductCopy copy(ProductCopy::fileIn(folder->demoFolder()));
        for (int i = 0; i < 400 && !copy.refreshedAt(); ++i) {
            QTest::qWait(25);
        }
        ASSERT_TRUE(copy.refreshedAt()) << "the product copy was never made";
        screen.reset();
        sets.reset();
    }

    void startOffline() {
        server->close();
        ASSERT_TRUE(openAccountSet()) << folder->messages.all().join(u'\n').toStdString();
        openScreen();
    }

    QString serverState() const { return control<QLabel>("ServerState")->text(); }

    // Waits for the till's journal to reach the server (the booking worker tries again every
    // few seconds).
    void awaitServer() {
        OfflineTill* till = screen->document().offlineTill();
        ASSERT_TRUE(till);
        for (int i = 0; i < 1200 && (till->waiting() > 0 || !till->online()); ++i) {
            QTest::qWait(25);
        }
        EXPECT_EQ(till->waiting(), 0);
        EXPECT_TRUE(till->online());
    }

    // The numbers and operators the recall dialog listed, then the row `row` chosen.
    Rows recallListing(int row) {
        Rows listed;
        for (const QStringList& texts : recall(row)) {
            listed << QStringList{texts.at(0), texts.at(3)};
        }
        return listed;
    }

    int serverSales(const QString& number) {
        return stored->scalar(QStringLiteral("select count(*) from 销售主 where 单号=?"), {number})
            ->toInt();
    }

    std::unique_ptr<TcpForwarder> server;
    std::unique_ptr<AccountSets> sets;
};

// Signed on from the kept operators, salespeople and defaults from the last start, the product
// scanned from the copy, paid in cash into the journal; the sale reaches the server when it is
// back, and the status line counts it down.
TEST_P(SaleScreenOfflineTest, StartsWithTheServerGoneAndItsSaleReachesTheServerLater) {
    putIntoService();
    startOffline();
    EXPECT_TRUE(folder->messages.errors.isEmpty())
        << folder->messages.errors.join(u'\n').toStdString();
    EXPECT_FALSE(folder->context().data->serverReachedAtStart());
    EXPECT_EQ(screen->OperatorNo, QStringLiteral("888"));
    EXPECT_EQ(screen->document().posWarehouse(), QStringLiteral("门店仓库"));
    EXPECT_EQ(screen->document().payDestination(), QStringLiteral("现金"));
    EXPECT_EQ(control<QComboBox>("ComboBox1")->count(), 2);

    scan(kBarcode);
    EXPECT_EQ(lines().first(), kOfflineLine);
    EXPECT_TRUE(serverState().contains(QStringLiteral("离线销售"))) << serverState().toStdString();
    EXPECT_TRUE(serverState().contains(QStringLiteral("商品资料为")))
        << serverState().toStdString();
    const QString sold = number();
    checkout([] { return payWhenAsked(QStringLiteral("10")); });
    EXPECT_EQ(screen->document().offlineTill()->waiting(), 1);
    EXPECT_TRUE(serverState().contains(QStringLiteral("1 笔销售待上传")))
        << serverState().toStdString();

    // A member card, and its level, come from the copy as well.
    scan(QStringLiteral("[[8001"));
    EXPECT_EQ(screen->document().header().member.name, QStringLiteral("张三"));
    EXPECT_EQ(screen->document().header().member.level, QStringLiteral("金卡"));

    ASSERT_TRUE(server->open());
    awaitServer();
    EXPECT_EQ(serverSales(sold), 1);
    EXPECT_TRUE(serverState().contains(QStringLiteral("服务器已连接")))
        << serverState().toStdString();
    EXPECT_FALSE(serverState().contains(QStringLiteral("待上传"))) << serverState().toStdString();
    // The business connection the till started without is made once the server is back, and
    // holds the till's number: no other till takes it.
    EXPECT_TRUE(
        folder->context().data->ADOConnection1().exists(QStringLiteral("select 1 from 货位")));
    EXPECT_FALSE(StationClaim::claim(*stored, screen->document().offlineTill()->station()));
}

// A hold made offline stays on this till: it is listed, recalled, held again under its number,
// still recalled when the server is back, and once sold it is gone from the list.
TEST_P(SaleScreenOfflineTest, HoldsOfflineAreRecalledOnceAndSoldOnce) {
    putIntoService();
    startOffline();
    scan(kBarcode);
    const QString held = number();
    press(Qt::Key_F10);
    EXPECT_NE(number(), held);
    EXPECT_EQ(screen->document().localHolds()->of(QStringLiteral("系统管理员")).size(), 1);

    Rows listed = recallListing(0);
    EXPECT_EQ(listed, (Rows{{held, QStringLiteral("系统管理员（本机）")}}));
    EXPECT_EQ(number(), held);
    EXPECT_EQ(lines(), (Rows{kOfflineLine, QStringList(8)}));
    EXPECT_TRUE(inEntryMode());
    // Nothing changed since it was held: leaving it asks nothing and it stays held.
    press(Qt::Key_F2);
    EXPECT_TRUE(folder->messages.questions.isEmpty());
    EXPECT_EQ(recallListing(-1).size(), 1);

    ASSERT_TRUE(server->open());
    awaitServer();
    listed = recallListing(0);
    EXPECT_EQ(listed, (Rows{{held, QStringLiteral("系统管理员（本机）")}}));
    EXPECT_EQ(number(), held);
    checkout([] { return payWhenAsked(QStringLiteral("5")); });
    awaitServer();
    EXPECT_EQ(serverSales(held), 1);
    EXPECT_TRUE(recallListing(-1).isEmpty());
    EXPECT_TRUE(screen->document().localHolds()->of(QStringLiteral("系统管理员")).isEmpty());
}

// The server goes while a sale is on the screen: its hold goes to the till, without an error.
TEST_P(SaleScreenOfflineTest, ASaleHeldJustAfterTheServerWentIsHeldOnTheTill) {
    ASSERT_TRUE(openAccountSet());
    openScreen();
    scan(kBarcode);
    const QString held = number();
    server->close();
    press(Qt::Key_F10);
    EXPECT_TRUE(folder->messages.errors.isEmpty())
        << folder->messages.errors.join(u'\n').toStdString();
    EXPECT_TRUE(screen->document().localHolds()->holds(held));
    EXPECT_NE(number(), held);
    EXPECT_EQ(lines(), Rows{QStringList(8)});

    // The recall list deletes it on the till.
    int left = -1;
    const auto deleted = whenModalShows<Tfrm_get_dang>([&left](Tfrm_get_dang* dialog) {
        auto* grid = dialog->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("TBO19C")),
                          Qt::LeftButton);
        left = grid->model()->rowCount();
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    press(Qt::Key_F9);
    ASSERT_TRUE(*deleted);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(screen->document().localHolds()->holds(held));
}

// What a start without the server needs, and the clear refusal when it was never kept.
TEST_P(SaleScreenOfflineTest, AStartWithoutTheServerNeedsWhatAnEarlierStartKept) {
    // Never used here with the server: the account set itself is refused.
    server->close();
    EXPECT_FALSE(openAccountSet());
    EXPECT_TRUE(folder->messages.errors.join(u'\n').contains(
        QStringLiteral("此账套还没有在本机联网使用过")))
        << folder->messages.errors.join(u'\n').toStdString();
    ASSERT_TRUE(server->open());
    putIntoService();

    const struct {
        const char* what;
        std::function<void()> forget;
        const char* refusal;
    } cases[] = {
        {"no station number", [this] { folder->context().station.stationNumber.clear(); },
         "本机还没有收银台号"},
        {"no kept defaults",
         [this] { QFile::remove(salescreenstart::keptFile(folder->demoFolder())); },
         "本机没有保存过前台销售默认参数"},
    };
    for (const auto& c : cases) {
        c.forget();
        folder->messages.clear();
        server->close();
        ASSERT_TRUE(openAccountSet()) << c.what;
        screen = std::make_unique<Tfrm_sell_pos>(folder->context());
        answerSignOn(QStringLiteral("888"));
        screen->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(screen->started()) << c.what;
        EXPECT_TRUE(folder->program.ended()) << c.what;
        EXPECT_TRUE(folder->messages.all().join(u'\n').contains(QString::fromUtf8(c.refusal)))
            << c.what << ": " << folder->messages.all().join(u'\n').toStdString();
        // Put back for the next case, with the server there once more. The number let go may
        // be another test process's by now: the till takes a free one.
        folder->context().station.stationNumber.clear();
        ASSERT_TRUE(server->open());
        putIntoService();
    }
}

INSTANTIATE_TEST_SUITE_P(Postgres, SaleScreenOfflineTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
