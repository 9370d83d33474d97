#include "ui/sale/tfrm_sell_pos.h"

#include "data/dberror.h"
#include "data/serverunreachable.h"
#include "data/tdata.h"
#include "devices/cashdrawer.h"
#include "offline/localholds.h"
#include "offline/offlinetill.h"
#include "offline/productcopy.h"
#include "offline/productcopyrefresher.h"
#include "offline/salejournal.h"
#include "offline/stationclaim.h"
#include "operators/operationlog.h"
#include "operators/operatorcache.h"
#include "operators/rights.h"
#include "platform/appcontext.h"
#include "platform/eventlog.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/stationsettings.h"
#include "sale/quantitybox.h"
#include "sale/salescreenstart.h"
#include "settings/possettings.h"
#include "ui/catalogue/tfrm_spzl.h"
#include "ui/documents/tfrm_get_dang.h"
#include "ui/documents/tfrm_xjshouk.h"
#include "ui/operators/tchange_option_frm.h"
#include "ui/operators/tfrmuserlogin.h"
#include "ui/sale/productchooser.h"
#include "ui/sale/salegridview.h"
#include "ui/sale/scantypeahead.h"
#include "ui/settings/tfrm_printer_set.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>

#include <map>

namespace {

const QString kPayment = QStringLiteral("收款：%1\n找零：%2");
const QString kRefund = QStringLiteral("退款：%1");
constexpr int kStallMessageMs = 60000;

bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool isWindowChange(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

Database& businessDb(AppContext& context) {
    return context.data->ADOConnection1();
}

const QString kNoKeptDefaults = QStringLiteral(
    "无法连接数据库服务器，本机没有保存过前台销售默认参数（需要先联网进入一次前台收银），"
    "不能离线收银。");

// A till on a server answers its look-ups from a local copy when the server is out of reach.
std::unique_ptr<ProductCopy> productCopyFor(const Tdata& data) {
    if (!data.onServer() || !data.opener()) {
        return nullptr;
    }
    return std::make_unique<ProductCopy>(ProductCopy::fileIn(data.accountSetFolder()));
}

// What the last start with the server kept, when `e` says the server cannot be reached.
std::optional<salescreenstart::Kept> keptWhenUnreachable(const Tdata& data, const DbError& e) {
    if (!serverUnreachable(e)) {
        return std::nullopt;
    }
    return salescreenstart::kept(salescreenstart::keptFile(data.accountSetFolder()));
}

// The rights kept at sign-on answer while the server cannot be reached.
OperatorCache keptOperators(const Tdata& data) {
    return OperatorCache(OperatorCache::fileIn(data.accountSetFolder()));
}

}  // namespace

Tfrm_sell_pos::Tfrm_sell_pos(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_settings(context.data->accountSetFolder()),
      m_display(context.station),
      m_copy(productCopyFor(*context.data)),
      m_queries(context.data->ADOConnection1(), m_copy.get()),
      m_document(context.data->ADOConnection1(),
                 DocumentStation{context.data->accountSetFolder(), context.station.shortDateFormat,
                                 computerName()},
                 m_queries, *this, *this, *context.messages, m_copy.get()),
      m_codeEntry(m_document.grid(), m_queries, *this, *context.messages),
      m_scanTypeAhead(new ScanTypeAhead(this)) {
    setObjectName(QStringLiteral("frm_sell_pos"));
    setWindowTitle(QStringLiteral("前台收银"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    buildControls();
    FormCreate();
}

// The grid goes before the sale it shows: hiding the window would otherwise lay the grid out
// once more, and a scrolled grid would move its row followers for a controller that is gone.
Tfrm_sell_pos::~Tfrm_sell_pos() {
    delete grid1;
}

void Tfrm_sell_pos::setReleaseData(std::function<void()> releaseData) {
    m_releaseData = std::move(releaseData);
}

// ---------------------------------------------------------------------------------------------
// Create and show

// Without the server the screen starts on what its last start with the server kept; the walk-in
// customer was made then. The open documents are read with the first document.
void Tfrm_sell_pos::FormCreate() {
    m_context.data->PickList.clear();
    try {
        salescreenstart::ensureWalkInCustomer(businessDb(m_context));
    } catch (const DbError& e) {
        if (!serverUnreachable(e)) {
            m_context.messages->error(e.message());
        }
    }
    try {
        m_salespeopleRead = salescreenstart::salespeople(businessDb(m_context));
        ComboBox1->addItems(*m_salespeopleRead);
    } catch (const DbError& e) {
        const auto kept = keptWhenUnreachable(*m_context.data, e);
        if (kept) {
            ComboBox1->addItems(kept->salespeople);
        } else if (!serverUnreachable(e)) {
            m_context.messages->error(e.message());
        }
    }
    // A pole display that stops taking frames is told once, where it does not stop the scan.
    m_display.onStall(
        [this](const QString& text) { StatusBar1->showMessage(text, kStallMessageMs); });
    // A display switched off is not opened: its port may not even be there.
    if (m_settings.read(posset::kDisplayEnabled, QStringLiteral("1")) == QLatin1String("1") &&
        !m_display.com_init(1, 2400)) {
        m_display.com_init(2, 2400);
    }
    m_codeEntry.setScaleLabels(m_settings.scaleLabel());
}

void Tfrm_sell_pos::showEvent(QShowEvent* event) {
    // Without a window manager the maximised state is not applied: the screen is given the
    // whole available area itself.
    const QScreen* shown = screen();
    if (!event->spontaneous() && shown) {
        setGeometry(shown->availableGeometry());
    }
    QDialog::showEvent(event);
    if (!m_showRun) {
        m_showRun = true;
        // After the show has finished: sign-on is modal over the screen, and ending the
        // program from there must find the screen's own loop running.
        QMetaObject::invokeMethod(this, &Tfrm_sell_pos::FormShow, Qt::QueuedConnection);
    }
}

void Tfrm_sell_pos::FormShow() {
    if (m_context.program->ended()) {
        // Ended before the screen was shown: its own loop must not keep running.
        close();
        return;
    }
    if (!signOn() || !checkFrontDeskRight() || !checkPosDefaults() || !startOfflineTill()) {
        return;
    }
    TBO5BClick();
    Txminput->setFocus();
    gridController().setDisplayEnabled(
        m_settings.read(posset::kDisplayEnabled, QStringLiteral("1")));
    m_started = true;
}

bool Tfrm_sell_pos::signOn() {
    TFrmUserLogin login(m_context, *this, m_releaseData);
    login.exec();
    if (LoginAccepted != 1) {
        endProgram();
        return false;
    }
    return true;
}

void Tfrm_sell_pos::acceptOperator(const QString& operatorNo, const QString& operatorName) {
    LoginAccepted = 1;
    OperatorNo = operatorNo;
    OperatorName = operatorName;
    m_document.setOperator(operatorNo, operatorName);
    Label42->setText(kOperatorCaption + operatorName);
}

bool Tfrm_sell_pos::checkFrontDeskRight() {
    try {
        const OperatorCache kept = keptOperators(*m_context.data);
        if (CheckRight(businessDb(m_context), OperatorNo, rights::kPosSale, &kept)) {
            return true;
        }
    } catch (const DbError& e) {
        // A right that cannot be read is not granted.
        m_context.messages->error(e.message());
        endProgram();
        return false;
    }
    m_context.messages->show(QStringLiteral("此工号没有权限进入前台收银操作!"));
    if (m_releaseData) {
        m_releaseData();
    }
    endProgram();
    return false;
}

bool Tfrm_sell_pos::checkPosDefaults() {
    salescreenstart::PosDefaults defaults;
    QString problem;
    try {
        problem = salescreenstart::readPosDefaults(businessDb(m_context), defaults);
    } catch (const DbError& e) {
        const auto kept = keptWhenUnreachable(*m_context.data, e);
        if (!kept) {
            refuseStart(serverUnreachable(e) ? kNoKeptDefaults : e.message());
            return false;
        }
        eventlog::info(
            QStringLiteral("offline"),
            QStringLiteral("server not reached: the sale screen starts on what it kept"));
        m_document.setPosDefaults(kept->defaults.warehouse, kept->defaults.payDestination);
        return true;
    }
    m_document.setPosDefaults(defaults.warehouse, defaults.payDestination);
    if (!problem.isEmpty()) {
        m_context.messages->show(problem);
        endProgram();
        return false;
    }
    keepStart(defaults);
    return true;
}

// What this start read from the server, for a start without it. Failing to keep it stops
// nothing: the log says why.
void Tfrm_sell_pos::keepStart(const salescreenstart::PosDefaults& defaults) {
    if (!m_context.data->onServer()) {
        return;  // a till on its own file always has it
    }
    const QString file = salescreenstart::keptFile(m_context.data->accountSetFolder());
    salescreenstart::Kept kept = salescreenstart::kept(file).value_or(salescreenstart::Kept{});
    if (m_salespeopleRead) {
        kept.salespeople = *m_salespeopleRead;
    }
    kept.defaults = defaults;
    QString error;
    if (!salescreenstart::keep(file, kept, &error)) {
        eventlog::error(QStringLiteral("offline"),
                        QStringLiteral("the sale screen's start not kept: %1").arg(error));
    }
}

bool Tfrm_sell_pos::startOfflineTill() {
    Tdata& data = *m_context.data;
    if (!data.onServer() || !data.opener()) {
        return true;
    }
    int station = 0;
    if (!claimStation(data.ADOConnection1(), &station)) {
        return false;
    }
    m_offlineTill = std::make_unique<OfflineTill>(
        station,
        DocumentStation{data.accountSetFolder(), m_context.station.shortDateFormat, computerName()},
        data.opener());
    QString error;
    if (!m_offlineTill->open(&error)) {
        refuseStart(QStringLiteral("无法打开本机的销售日志：%1").arg(error));
        return false;
    }
    if (!openLocalHolds()) {
        return false;
    }
    if (!data.ADOConnection1().connected()) {
        // Known before the worker's first report: the status line says so from the start.
        m_offlineTill->serverAnswered(false, QStringLiteral("server not reached at start"));
    }
    connect(m_offlineTill.get(), &OfflineTill::stateChanged, this, &Tfrm_sell_pos::showServerState);
    m_document.sellThrough(m_offlineTill.get());
    m_offlineTill->startBooking();
    startProductCopy();
    showServerState();
    return true;
}

// The holds made while the server cannot be reached live beside the journal.
bool Tfrm_sell_pos::openLocalHolds() {
    QString error;
    m_localHolds =
        LocalHolds::open(m_context.data->accountSetFolder() + SaleJournal::kFileName, &error);
    if (!m_localHolds) {
        refuseStart(QStringLiteral("无法打开本机的挂单：%1").arg(error));
        return false;
    }
    m_document.keepHoldsIn(m_localHolds.get());
    return true;
}

// The copy is refreshed in the background while the screen is up, and at once whenever the
// server is found back (by the booking worker or by a look-up). A look-up that finds the server
// gone shows the till offline at once.
void Tfrm_sell_pos::startProductCopy() {
    if (!m_copy) {
        return;
    }
    m_copyReadAt = m_copy->refreshedAt();
    m_refresher = std::make_unique<ProductCopyRefresher>(m_context.data->opener(), m_copy->file());
    connect(m_refresher.get(), &ProductCopyRefresher::refreshed, this,
            [this](const QDateTime& readAt) {
                m_copyReadAt = readAt;
                showServerState();
            });
    m_copy->setServerBackHandler([this] {
        m_refresher->refreshNow();
        m_offlineTill->serverAnswered(true);
    });
    m_copy->setServerLostHandler(
        [this] { m_offlineTill->serverAnswered(false, QStringLiteral("product look-up")); });
    m_refresher->start();
}

QString Tfrm_sell_pos::copyAge() const {
    if (!m_copyReadAt) {
        return QStringLiteral("本机还没有商品资料副本");
    }
    const qint64 minutes = m_copyReadAt->secsTo(QDateTime::currentDateTime()) / 60;
    return QStringLiteral("商品资料为 %1 的（%2 分钟前）")
        .arg(m_copyReadAt->toString(QStringLiteral("MM-dd hh:mm")))
        .arg(qMax<qint64>(0, minutes));
}

// The station number of station.ini, held on the server for this till; a till without one takes
// the first free number and keeps it. Offline, the number kept is used as it is.
bool Tfrm_sell_pos::claimStation(Database& server, int* station) {
    StationSettings& settings = m_context.station;
    const std::optional<int> kept = settings.station();
    try {
        if (kept && StationClaim::claim(server, *kept)) {
            *station = *kept;
            return true;
        }
        if (kept) {
            refuseStart(QStringLiteral("收银台号 %1 正被另一台收银机使用。请在本机的 station.ini "
                                       "中把 StationNumber 改为未用的号（1-99）。")
                            .arg(*kept));
            return false;
        }
        const std::optional<int> free = StationClaim::claimFirstFree(server);
        if (!free) {
            refuseStart(QStringLiteral("1-99 号收银台号都已被使用。"));
            return false;
        }
        settings.stationNumber = QString::number(*free);
        QString error;
        if (!settings.save(StationSettings::filePath(m_context.programFolder), &error)) {
            refuseStart(error);
            return false;
        }
        *station = *free;
        return true;
    } catch (const DbError& e) {
        if (kept && e.kind() == DbError::Kind::ConnectionLost) {
            *station = *kept;
            return claimWhenServerBack(server, *kept);
        }
        refuseStart(kept ? e.message()
                         : QStringLiteral("本机还没有收银台号，需要连接服务器才能分配：%1")
                               .arg(e.message()));
        return false;
    }
}

// The kept number is the till's while the server cannot be reached; its lock is taken when the
// connection is made again, as after any lost connection.
bool Tfrm_sell_pos::claimWhenServerBack(Database& server, int station) {
    try {
        StationClaim::claimOnConnect(server, station);
    } catch (const DbError& e) {
        // The connection came back just then and the lock was asked at once: the next
        // connection asks again.
        eventlog::error(QStringLiteral("offline"),
                        QStringLiteral("station %1 not claimed: %2").arg(station).arg(e.message()));
    }
    return true;
}

void Tfrm_sell_pos::showServerState() {
    if (!m_offlineTill) {
        return;
    }
    const bool online = m_offlineTill->online();
    if (online != m_shownOnline) {
        m_shownOnline = online;
        if (online && m_refresher) {
            m_refresher->refreshNow();
        }
        eventlog::info(QStringLiteral("offline"),
                       QStringLiteral("the sale screen shows the till %1, %2 sales waiting")
                           .arg(online ? QStringLiteral("online") : QStringLiteral("offline"))
                           .arg(m_offlineTill->waiting()));
    }
    QStringList parts;
    parts << (online ? QStringLiteral("服务器已连接")
                     : QStringLiteral("离线销售（服务器无法连接）"));
    if (!online && m_copy) {
        parts << copyAge();
    }
    if (m_offlineTill->waiting() > 0) {
        parts << QStringLiteral("%1 笔销售待上传").arg(m_offlineTill->waiting());
    }
    if (m_offlineTill->setAside() > 0) {
        parts
            << QStringLiteral("%1 笔销售被服务器拒收，请联系管理员").arg(m_offlineTill->setAside());
    }
    const QString text = QStringLiteral("收银台 %1：").arg(m_offlineTill->station()) +
                         parts.join(QStringLiteral("，"));
    if (ServerState->text() != text) {
        ServerState->setText(text);
    }
    QPalette palette = ServerState->palette();
    palette.setColor(QPalette::WindowText,
                     m_offlineTill->online() ? QPalette().color(QPalette::WindowText) : Qt::red);
    ServerState->setPalette(palette);
}

void Tfrm_sell_pos::refuseStart(const QString& message) {
    m_context.messages->error(message);
    endProgram();
}

void Tfrm_sell_pos::endProgram() {
    m_context.program->end();
}

// ---------------------------------------------------------------------------------------------
// Grid operations

void Tfrm_sell_pos::RecalcLines() {
    gridController().RecalcLines();
}

void Tfrm_sell_pos::ClearLines() {
    gridController().ClearLines();
}

void Tfrm_sell_pos::SetInputsEnabled(bool on) {
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->setEnabled(on);
    }
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        box->setEnabled(on);
    }
    for (QComboBox* box : findChildren<QComboBox*>()) {
        box->setEnabled(on);
    }
}

void Tfrm_sell_pos::UpdateMemberInputs() {
    const bool on = m_document.header().member.on;
    for (QLineEdit* edit : {Edit1, Edit3, Edit4, Edit14}) {
        edit->setEnabled(on);
        QPalette palette = edit->palette();
        const QColor normal = edit == Edit4 ? QPalette().color(QPalette::ToolTipBase)
                                            : QPalette().color(QPalette::Base);
        palette.setColor(QPalette::Base, on ? normal : QColor(Qt::lightGray));
        edit->setPalette(palette);
    }
}

void Tfrm_sell_pos::ShowOnCustomerDisplay(const QString& value, const QString& mode) {
    m_display.ShowOnCustomerDisplay(value, mode);
}

// ---------------------------------------------------------------------------------------------
// Documents

void Tfrm_sell_pos::TBO5BClick() {
    m_document.newDocument();
}

// The cashier's new document: unsaved lines go only when the cashier agrees.
void Tfrm_sell_pos::clearScreen() {
    m_document.clearScreen();
}

void Tfrm_sell_pos::SBO1BCClick() {
    m_document.checkout();
}

void Tfrm_sell_pos::TBO19CClick() {
    m_document.voidDocument();
}

void Tfrm_sell_pos::TBO2BClick() {
    m_document.previous();
}

void Tfrm_sell_pos::TBO3BClick() {
    m_document.next();
}

void Tfrm_sell_pos::TBO4BClick() {
    m_document.last();
}

void Tfrm_sell_pos::TBO18CClick() {
    m_document.reopen();
}

// ---------------------------------------------------------------------------------------------
// Buttons and keys

void Tfrm_sell_pos::afterOperation(bool emptyCodeBox) {
    if (emptyCodeBox) {
        Txminput->clear();
    }
    Txminput->setFocus();
}

void Tfrm_sell_pos::runFunctionKey(const functionkeys::Route& route) {
    using functionkeys::Operation;
    static const std::map<Operation, void (Tfrm_sell_pos::*)()> handlers = {
        {Operation::NewDocument, &Tfrm_sell_pos::clearScreen},
        {Operation::Void, &Tfrm_sell_pos::TBO19CClick},
        {Operation::Catalogue, &Tfrm_sell_pos::showCatalogue},
        {Operation::Settings, &Tfrm_sell_pos::BitBtn10Click},
        {Operation::Handover, &Tfrm_sell_pos::BitBtn13Click},
        {Operation::Reprint, &Tfrm_sell_pos::reprintReceipt},
        {Operation::Settle, &Tfrm_sell_pos::SBO1BCClick},
        {Operation::Recall, &Tfrm_sell_pos::BitBtn12Click},
        {Operation::Hold, &Tfrm_sell_pos::BitBtn7Click},
        {Operation::Previous, &Tfrm_sell_pos::TBO2BClick},
        {Operation::Next, &Tfrm_sell_pos::TBO3BClick},
    };
    (this->*handlers.at(route.operation))();
    afterOperation(route.emptyCodeBox);
}

bool Tfrm_sell_pos::functionKeyDown(QKeyEvent* event) {
    const auto route = functionkeys::route(event->key());
    if (!route) {
        return false;
    }
    runFunctionKey(*route);
    return true;
}

void Tfrm_sell_pos::BitBtn8Click() {
    if (!m_document.requireDefaults()) {
        return;
    }
    SBO1BCClick();
    gridController().setReturnMode(false);
    afterOperation(true);
}

void Tfrm_sell_pos::BitBtn11Click() {
    clearScreen();
    afterOperation(true);
}

void Tfrm_sell_pos::BitBtn9Click() {
    showCatalogue();
    afterOperation(true);
}

// The settings: a save holds the sale in progress with the screen's own hold before the
// program ends.
void Tfrm_sell_pos::BitBtn10Click() {
    {
        Tfrm_printer_set settings(
            m_context, [this] { BitBtn7Click(); }, this);
        settings.exec();
    }
    afterOperation(false);
}

void Tfrm_sell_pos::BitBtn13Click() {
    if (m_document.mayHandOver() && journalBooked()) {
        Tchange_option_frm handover(m_context, OperatorName, this);
        if (handover.exec() == QDialog::Accepted) {
            m_document.handedOver();
        }
    }
    afterOperation(false);
}

// The handover counts the shift's takings on the server: the sales still in the till's journal
// are booked first, for a few seconds at most; a server that cannot take them now keeps the
// handover for later.
bool Tfrm_sell_pos::journalBooked() {
    if (!m_offlineTill) {
        return true;
    }
    if (m_offlineTill->awaitBookings(m_offlineTill->online() ? 10000 : 0)) {
        return true;
    }
    m_context.messages->show(
        QStringLiteral("还有 %1 笔销售没有上传到服务器，交班要等它们上传后才能计算收款。"
                       "请稍后再交班。")
            .arg(m_offlineTill->waiting()));
    return false;
}

void Tfrm_sell_pos::BitBtn12Click() {
    m_document.recall();
    afterOperation(true);
}

void Tfrm_sell_pos::BitBtn7Click() {
    if (m_document.hold()) {
        afterOperation(true);
    }
}

void Tfrm_sell_pos::BitBtn6Click() {
    TBO19CClick();
}

void Tfrm_sell_pos::BitBtn4Click() {
    TBO2BClick();
}

void Tfrm_sell_pos::BitBtn5Click() {
    TBO3BClick();
}

void Tfrm_sell_pos::BitBtn14Click() {
    openDrawer();
    Txminput->setFocus();
}

void Tfrm_sell_pos::BitBtn16Click() {
    gridController().setReturnMode(!gridController().returnMode());
    Txminput->setFocus();
}

void Tfrm_sell_pos::Button2Click() {
    closeScreen();
}

void Tfrm_sell_pos::Timer1Timer() {
    Label33->setText(kClockCaption +
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The copy's age goes on counting while the till is offline.
    if (m_offlineTill && !m_offlineTill->online()) {
        showServerState();
    }
}

void Tfrm_sell_pos::TxminputKeyPress() {
    // QLabel::clear lays out and repaints the label and the panel behind it even when empty,
    // which a scan would pay for every time.
    if (!PaymentLabel->text().isEmpty()) {
        PaymentLabel->clear();
    }
    if (!StatusBar1->currentMessage().isEmpty()) {
        StatusBar1->clearMessage();
    }
    if (m_refresher) {
        m_refresher->noteActivity();
    }
    // A scan typed while a message box of this entry was up comes next, then any that came
    // while that one's box was up; what had no Enter yet waits in the code box.
    QString text = Txminput->text();
    for (;;) {
        m_scanTypeAhead->collectDuring([&] { m_codeEntry.enter(text); });
        const std::optional<QString> next = m_scanTypeAhead->kept().takeEntry();
        if (!next) {
            break;
        }
        text = *next;
    }
    Txminput->insert(m_scanTypeAhead->kept().takeRest());
}

bool Tfrm_sell_pos::Edit7KeyPress(QKeyEvent* event) {
    if (isEnterKey(event)) {
        Txminput->setFocus();
        return true;
    }
    const int key = event->key();
    const QString text = event->text();
    if (text.isEmpty() || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) {
        return false;
    }
    return !quantitybox::accepts(text.front());
}

void Tfrm_sell_pos::Edit7Exit() {
    const quantitybox::Left result = quantitybox::left(Edit7->text());
    Edit7->setText(result.text);
    if (!result.message.isEmpty()) {
        m_context.messages->show(result.message);
    }
}

bool Tfrm_sell_pos::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Txminput) {
            if (isEnterKey(key)) {
                TxminputKeyPress();
                return true;
            }
            return functionKeyDown(key);
        }
        if (watched == Edit7) {
            return functionKeyDown(key) || Edit7KeyPress(key);
        }
        if (watched != Panel6) {
            return functionKeyDown(key);
        }
    } else if (type == QEvent::FocusOut && watched == Edit7 && !isWindowChange(event)) {
        Edit7Exit();
    } else if (type == QEvent::FocusIn && watched == Txminput && !isWindowChange(event)) {
        memberCheck();
    } else if (type == QEvent::MouseButtonPress && watched == Panel6) {
        grid1->setUnitPromptShown(false);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_sell_pos::keyPressEvent(QKeyEvent* event) {
    // The form's own keys count only while no control has the focus; keys a control left
    // unhandled do not run operations here.
    QWidget* focus = focusWidget();
    if ((!focus || focus == this) && functionKeyDown(event)) {
        return;
    }
    // Escape does not leave the screen, and there is no default button for Enter.
    event->accept();
}

void Tfrm_sell_pos::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        m_closing = true;
        // A program ended elsewhere (settings saved, sign-on refused) leaves the display
        // port to the end of the process.
        if (!m_context.program->ended()) {
            m_display.com_rest();
            endProgram();
        }
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// SaleScreenActions

void Tfrm_sell_pos::newDocument() {
    clearScreen();
}

void Tfrm_sell_pos::settle() {
    SBO1BCClick();
}

void Tfrm_sell_pos::openDrawer() {
    const auto shut = cashdrawer::OpenCashDrawer(
        PosSettings(m_context.data->accountSetFolder()).drawerPort(), m_context.station);
    if (shut) {
        showStatus(TillNotices::drawerShut(*shut));
    }
}

void Tfrm_sell_pos::showCatalogue() {
    Tfrm_spzl::showModal(m_context, m_document.operatorNo(), this);
}

// Unsaved lines go only when the cashier agrees.
void Tfrm_sell_pos::closeScreen() {
    if (m_document.mayLeave()) {
        close();
    }
}

// Ticking the box that is ticked already still empties the member boxes and asks for a card.
void Tfrm_sell_pos::memberDiscountOn() {
    CheckBox4Click(true);
}

void Tfrm_sell_pos::memberDiscountOff() {
    if (m_document.header().member.on) {
        CheckBox4Click(false);
    }
}

// "[[" and a card number: member discount on, the card in the card box, and looked up.
void Tfrm_sell_pos::memberCard(const QString& cardNo) {
    m_document.member().setOn(true);
    m_document.member().cardChanged(cardNo);
    showMember();
    UpdateMemberInputs();
    lookUpMember();
}

// The focus enters the code box and the grid in pairs (a scan passes through the grid and
// back, a click focuses the grid twice): one check, once the focus has settled there.
void Tfrm_sell_pos::memberCheck() {
    if (m_memberCheckQueued) {
        return;
    }
    m_memberCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_memberCheckQueued = false;
            QWidget* focus = focusWidget();
            if ((focus == Txminput || focus == grid1) && !m_document.member().checkMember()) {
                Edit1->setFocus();
            }
        },
        Qt::QueuedConnection);
}

// The tick handler: the member boxes emptied, enabled or greyed; the card asked for, or the
// cashier back in the code box.
void Tfrm_sell_pos::CheckBox4Click(bool checked) {
    m_document.member().setOn(checked);
    showMember();
    UpdateMemberInputs();
    if (checked) {
        Edit1->setFocus();
    } else {
        Txminput->setFocus();
    }
}

void Tfrm_sell_pos::Edit1Change(const QString& text) {
    if (!m_showingMember) {
        m_document.member().cardChanged(text);
        showMember();
    }
}

void Tfrm_sell_pos::Edit1Enter() {
    if (!m_document.header().member.cardNo.trimmed().isEmpty()) {
        lookUpMember();
    }
}

// A card looked up: the member shown, and the cashier back in the code box, or still in the
// card box when no member was found.
void Tfrm_sell_pos::lookUpMember() {
    const bool found = m_document.LookupMemberCard();
    showMember();
    UpdateMemberInputs();
    if (found) {
        Txminput->setFocus();
    } else {
        Edit1->setFocus();
    }
}

// The member boxes show the member of the sale.
void Tfrm_sell_pos::showMember() {
    const MemberState& member = m_document.header().member;
    m_showingMember = true;
    {
        const QSignalBlocker blocker(CheckBox4);
        CheckBox4->setChecked(member.on);
    }
    if (Edit1->text() != member.cardNo) {
        Edit1->setText(member.cardNo);
    }
    Edit3->setText(member.name);
    Edit4->setText(member.level);
    Edit14->setText(member.discount ? num::fixed(*member.discount, 2) : QString());
    m_showingMember = false;
}

void Tfrm_sell_pos::openProductChooser(const QString& text) {
    Panel4->openForText(text);
}

QString Tfrm_sell_pos::quantityText() const {
    return Edit7->text();
}

void Tfrm_sell_pos::clearCodeBox() {
    Txminput->clear();
}

void Tfrm_sell_pos::focusCodeBox() {
    Txminput->setFocus();
}

void Tfrm_sell_pos::focusQuantityBox() {
    Edit7->setFocus();
}

void Tfrm_sell_pos::focusGrid() {
    grid1->setFocus();
}

void Tfrm_sell_pos::showGrandTotal(const QString& text) {
    txtedit->setText(text);
}

std::optional<double> Tfrm_sell_pos::memberDiscountFactor() const {
    return m_document.member().discountFactor();
}

bool Tfrm_sell_pos::mayEditPrices() {
    const OperatorCache kept = keptOperators(*m_context.data);
    return CheckRight(businessDb(m_context), OperatorNo, rights::kSalespersonDetail, &kept);
}

void Tfrm_sell_pos::showUnitPrompt(const QString& text) {
    Panel6->setText(text);
    Panel6->adjustSize();
    grid1->setUnitPromptShown(true);
}

void Tfrm_sell_pos::hideUnitPrompt() {
    grid1->setUnitPromptShown(false);
}

void Tfrm_sell_pos::setSearchButtonVisible(bool visible) {
    BitBtn2->setVisible(visible);
}

void Tfrm_sell_pos::gridEntered() {
    memberCheck();
}

void Tfrm_sell_pos::display(const QString& value, const QString& mode) {
    ShowOnCustomerDisplay(value, mode);
}

void Tfrm_sell_pos::returnAgainstReceipt(const QString& number) {
    m_document.returnAgainstReceipt(number);
}

void Tfrm_sell_pos::returnModeChanged(bool on) {
    Label46->setVisible(on);
}

// ---------------------------------------------------------------------------------------------
// SaleDocumentView

void Tfrm_sell_pos::showHeader(const SaleHeader& header) {
    if (header.salesperson.isEmpty()) {
        // The salesperson goes; the list of names stays.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->clearEditText();
    } else {
        ComboBox1->setCurrentText(header.salesperson);
    }
    showMember();
}

void Tfrm_sell_pos::focusMemberName() {
    Edit3->setFocus();
}

void Tfrm_sell_pos::showPayment(const QString& paid, const QString& change) {
    // A refund went out of the drawer: what was paid out, with no change.
    if (paid.startsWith(u'-')) {
        PaymentLabel->setText(kRefund.arg(paid.mid(1)));
        return;
    }
    PaymentLabel->setText(kPayment.arg(paid, change));
}

// Shown until the cashier scans the next product.
void Tfrm_sell_pos::showStatus(const QString& text) {
    StatusBar1->showMessage(text);
}

std::optional<SettlementOutcome> Tfrm_sell_pos::runSettlementDialog(const SettlementInputs& inputs,
                                                                    const Book& book) {
    SettlementInputs shown = inputs;
    shown.display = &m_display;
    Tfrm_xjshouk dialog(m_context, shown, book, this);
    dialog.exec();
    if (dialog.SettledFlag != 1) {
        return std::nullopt;
    }
    if (const auto notice = m_notices.afterSettlement(dialog.outcome())) {
        showStatus(*notice);
    }
    return dialog.outcome();
}

std::optional<QString> Tfrm_sell_pos::chooseHeldOrder(const QString& operatorName) {
    Tfrm_get_dang dialog(m_context, operatorName, this, m_localHolds.get());
    if (dialog.exec() == QDialog::Accepted && dialog.documentChosen()) {
        return dialog.RecalledDocNo();
    }
    return std::nullopt;
}
