/*
 * The front-desk sale dialog. It builds its widgets and opens the display port; after the first
 * show it signs the operator on and checks the front-desk right and the POS defaults. After that
 * it routes buttons, function keys and Enter in the code box to document operations. The line and
 * code-entry rules live in m_entry and m_codeEntry, which call back through the SaleScreenActions
 * methods at the end of the file. m_openDocuments decides which stored document GoToOpenDocument
 * and LoadDocumentToGrid put on the screen. Entry mode follows the tool buttons:
 * SetToolButtonsEnabled switches them by a letter of their names and hands SBO1BC's state to
 * m_entry, and hidden widgets in Panel9 hold the header fields that documentHeader reads.
 */
#include "sale/ui/tfrm_sell_pos.h"

#include "catalogue/ui/tfrm_spzl.h"
#include "common/makestampedno.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "devices/cashdrawer.h"
#include "documents/completedsale.h"
#include "documents/documentstation.h"
#include "documents/opendocumentdeletion.h"
#include "documents/opendocuments.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentheader.h"
#include "documents/saledocumentwriter.h"
#include "documents/settlementinputs.h"
#include "documents/ui/tfrm_get_dang.h"
#include "documents/ui/tfrm_xjshouk.h"
#include "operators/operationlog.h"
#include "operators/rights.h"
#include "operators/ui/tfrmuserlogin.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "sale/inputline.h"
#include "sale/quantitybox.h"
#include "sale/salescreenstart.h"
#include "sale/ui/productchooser.h"
#include "sale/ui/salegridview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kStatusText = QStringLiteral(
    "快捷功能说明： '// ' --> 收银操作,  '\\\\' --> 清屏操作 , ']]' --> 修改数量,  '==' --> "
    "退出收银系统");
const QString kOperatorCaption = QStringLiteral("操 作 员：");
const QString kClockCaption = QStringLiteral("操作时间：");
const QString kNoDefaults = QStringLiteral("请先设置好POS销售默认参数!");
const QString kNoMember = QStringLiteral("请输入会员姓名!");
const QString kVoidQuestion = QStringLiteral("确实要作废本单据吗？");
const QString kPrompt = QStringLiteral("提示");
const QString kVoidApprovedElsewhere = QStringLiteral("此单据已被其他收银台审核，不能作废!");
const QString kSaveApprovedElsewhere = QStringLiteral("此单据已被其他收银台审核，不能保存!");

bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Focus that moves because another window or a popup became active does not count as leaving or
// entering a box. In that case the quantity is not checked and no member check runs.
bool isWindowChange(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

Database& businessDb(AppContext& context) {
    return context.data->db();
}

}  // namespace

// Members are initialised in declaration order. m_entry uses m_lines and m_queries, and
// m_codeEntry uses m_entry, so each must be declared after what it takes.
Tfrm_sell_pos::Tfrm_sell_pos(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_settings(context.data->accountSetFolder()),
      m_display(context.station),
      m_queries(context.data->db()),
      m_entry(m_lines, m_queries, *this, *context.messages),
      m_codeEntry(m_entry, m_queries, *this, *context.messages),
      m_openDocuments(context.data->db()) {
    setObjectName(QStringLiteral("frm_sell_pos"));
    setWindowTitle(QStringLiteral("前台收银"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    // The widgets must exist before FormCreate, which fills ComboBox1 and reads the scale
    // settings.
    buildControls();
    FormCreate();
}

Tfrm_sell_pos::~Tfrm_sell_pos() = default;

// This callback is handed to the sign-on dialog, and it is also called when the operator lacks the
// front-desk right.
void Tfrm_sell_pos::setReleaseData(std::function<void()> releaseData) {
    m_releaseData = std::move(releaseData);
}

// ---------------------------------------------------------------------------------------------
// Building the form

QPushButton* Tfrm_sell_pos::addButton(QWidget* parent, const QString& name,
                                      const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter belongs to the boxes, never to a default button of the dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLineEdit* Tfrm_sell_pos::addEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QLabel* Tfrm_sell_pos::addLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QCheckBox* Tfrm_sell_pos::addCheckBox(QWidget* parent, const QString& name,
                                      const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* Tfrm_sell_pos::addComboBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

void Tfrm_sell_pos::buildControls() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    // The black palette with white text colours the whole panel, including the labels placed on
    // it.
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(black);

    grid1 = new SaleGridView(m_entry, m_lines, Panel1);
    auto* upper = new QHBoxLayout;
    upper->addWidget(buildLeftPanel());
    upper->addWidget(grid1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(addLabel(StatusBar1, QStringLiteral("StatusBar1Panel"), kStatusText), 1);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addLayout(upper, 1);
    panelLayout->addWidget(buildBottomPanel());
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(Panel1, 1);
    formLayout->addWidget(StatusBar1);

    // The floating elements are children of grid1, and the tab order and key watches name widgets
    // built above, so these calls must come after the panels.
    buildFloatingElements();
    buildHiddenHolders();
    buildToolBar();
    arrangeTabOrder();
    connectButtons();
    watchKeys();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The clock label is rewritten every second by Timer1Timer.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfrm_sell_pos::Timer1Timer);
    Timer1->start();
}

QWidget* Tfrm_sell_pos::buildLeftPanel() {
    auto* panel = new QFrame(Panel1);
    panel->setObjectName(QStringLiteral("Panel10"));
    panel->setFixedWidth(220);
    Label43 = addLabel(panel, QStringLiteral("Label43"), QStringLiteral("Orvane.前台收银系统"));
    Label33 = addLabel(panel, QStringLiteral("Label33"), kClockCaption);
    Label42 = addLabel(panel, QStringLiteral("Label42"), kOperatorCaption);
    QFont title = Label43->font();
    title.setPointSize(title.pointSize() + 4);
    title.setBold(true);
    Label43->setFont(title);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(Label43);
    layout->addWidget(Label33);
    layout->addWidget(Label42);
    layout->addStretch(1);
    return panel;
}

QWidget* Tfrm_sell_pos::buildBottomPanel() {
    auto* panel = new QFrame(Panel1);
    panel->setObjectName(QStringLiteral("Panel11"));
    Label1 = addLabel(panel, QStringLiteral("Label1"), QStringLiteral("总金额"));
    txtedit = addEdit(panel, QStringLiteral("txtedit"));
    txtedit->setText(QStringLiteral("0.00"));
    txtedit->setReadOnly(true);
    QFont large = txtedit->font();
    // The total font is three times the normal point size. The same font is used for the total's
    // caption and the return-mode label.
    large.setPointSize(large.pointSize() * 3);
    large.setBold(true);
    txtedit->setFont(large);
    Label1->setFont(large);
    Label46 = addLabel(panel, QStringLiteral("Label46"), QStringLiteral("退货"));
    Label46->setStyleSheet(QStringLiteral("color: red;"));
    Label46->setFont(large);
    Label46->hide();

    Label23 = addLabel(panel, QStringLiteral("Label23"), QStringLiteral("条码扫描处:"));
    Txminput = addEdit(panel, QStringLiteral("Txminput"));
    Txminput->setToolTip(QStringLiteral("输入条形码"));
    // The code box starts disabled. TBO5BClick enables it through SetInputsEnabled(true) once
    // sign-on and the checks have passed.
    Txminput->setEnabled(false);
    Label13 = addLabel(panel, QStringLiteral("Label13"), QStringLiteral("销售数量:"));
    Edit7 = addEdit(panel, QStringLiteral("Edit7"));
    Edit7->setText(QStringLiteral("1"));
    // With the input method off, the quantity box receives plain key presses for Edit7KeyPress to
    // filter.
    Edit7->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label41 = addLabel(panel, QStringLiteral("Label41"), QStringLiteral("业务员:"));
    ComboBox1 = addComboBox(panel, QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A salesperson typed into the box is not added to the list, and the list is read only once,
    // in FormCreate.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    CheckBox4 = addCheckBox(panel, QStringLiteral("CheckBox4"), QStringLiteral("会员打折销售"));
    Edit1 = addEdit(panel, QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("输入卡号后请回车确认"));
    Edit3 = addEdit(panel, QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("输入会员速记码/姓名"));
    Edit3->setReadOnly(true);

    BitBtn11 = addButton(panel, QStringLiteral("BitBtn11"), QStringLiteral("清 屏[F2]"));
    BitBtn6 = addButton(panel, QStringLiteral("BitBtn6"), QStringLiteral("废 单[F3]"));
    BitBtn9 = addButton(panel, QStringLiteral("BitBtn9"), QStringLiteral("商 品[F4]"));
    BitBtn10 = addButton(panel, QStringLiteral("BitBtn10"), QStringLiteral("设 置[F5]"));
    BitBtn13 = addButton(panel, QStringLiteral("BitBtn13"), QStringLiteral("交班[F6]"));
    BitBtn8 = addButton(panel, QStringLiteral("BitBtn8"), QStringLiteral("收 银[F8]"));
    BitBtn12 = addButton(panel, QStringLiteral("BitBtn12"), QStringLiteral("取 单[F9]"));
    BitBtn7 = addButton(panel, QStringLiteral("BitBtn7"), QStringLiteral("挂 单[F10]"));
    BitBtn4 = addButton(panel, QStringLiteral("BitBtn4"), QStringLiteral("上 单[F11]"));
    BitBtn5 = addButton(panel, QStringLiteral("BitBtn5"), QStringLiteral("下 单[F12]"));
    BitBtn14 = addButton(panel, QStringLiteral("BitBtn14"), QStringLiteral("开钱箱[-]"));
    BitBtn16 = addButton(panel, QStringLiteral("BitBtn16"), QStringLiteral("切换退货状态[/-]"));
    Button2 = addButton(panel, QStringLiteral("Button2"), QStringLiteral("退出收银"));

    auto* layout = new QGridLayout(panel);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txtedit, 0, 1, 1, 3);
    layout->addWidget(Label46, 0, 4);
    layout->addWidget(Label23, 1, 0);
    layout->addWidget(Txminput, 1, 1);
    layout->addWidget(Label13, 1, 2);
    layout->addWidget(Edit7, 1, 3);
    layout->addWidget(Label41, 1, 4);
    layout->addWidget(ComboBox1, 1, 5);
    layout->addWidget(CheckBox4, 2, 0);
    layout->addWidget(Edit1, 2, 1);
    layout->addWidget(Edit3, 2, 2, 1, 2);
    // The buttons sit in two rows below the boxes. The second row has six buttons, and nullptr
    // ends it.
    QPushButton* const rows[2][7] = {
        {BitBtn11, BitBtn6, BitBtn9, BitBtn10, BitBtn13, BitBtn8, BitBtn12},
        {BitBtn7, BitBtn4, BitBtn5, BitBtn14, BitBtn16, Button2, nullptr},
    };
    for (int row = 0; row < 2; ++row) {
        // The inner loop stops at the first null entry, so unused slots add nothing.
        for (int column = 0; column < 7 && rows[row][column]; ++column) {
            layout->addWidget(rows[row][column], 3 + row, column);
        }
    }
    return panel;
}

void Tfrm_sell_pos::buildFloatingElements() {
    // The unit prompt is a framed label floating over the grid. It is hidden until showUnitPrompt.
    Panel6 = addLabel(grid1, QStringLiteral("Panel6"), QString());
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setAutoFillBackground(true);
    Panel6->setMinimumWidth(320);
    Panel6->hide();
    BitBtn2 = addButton(grid1, QStringLiteral("BitBtn2"), QStringLiteral("..."));
    BitBtn2->setToolTip(QStringLiteral("右击鼠标查找产品"));
    BitBtn2->setFixedSize(20, 20);
    // Without focus, pressing the search button leaves the focus where it was in the grid.
    BitBtn2->setFocusPolicy(Qt::NoFocus);
    BitBtn2->hide();
    Panel4 = new ProductChooser(m_context, m_entry, *this, OperatorNo, PosWarehouse, grid1);
    grid1->setRowFollowers(Panel6, BitBtn2);
}

void Tfrm_sell_pos::buildHiddenHolders() {
    Panel9 = new QWidget(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->hide();
    Label20 = addLabel(Panel9, QStringLiteral("Label20"), QString());
    // These hidden edits carry header fields such as the paid amount, invoice, quantity total,
    // date, time, operator and member level. documentHeader reads them and showStoredHeader writes
    // them.
    for (auto [edit, name] : {std::pair{&Edit2, "Edit2"},
                              {&Edit4, "Edit4"},
                              {&Edit5, "Edit5"},
                              {&Edit6, "Edit6"},
                              {&Edit8, "Edit8"},
                              {&Edit9, "Edit9"},
                              {&Edit10, "Edit10"},
                              {&Edit11, "Edit11"},
                              {&Edit13, "Edit13"},
                              {&Edit14, "Edit14"}}) {
        *edit = addEdit(Panel9, QString::fromLatin1(name));
    }
    ComboBox2 = addComboBox(Panel9, QStringLiteral("ComboBox2"));
    ComboBox3 = addComboBox(Panel9, QStringLiteral("ComboBox3"));
    ComboBox4 = addComboBox(Panel9, QStringLiteral("ComboBox4"));
    // The summary kinds a document can carry. TBO5BClick does not reset this box.
    ComboBox4->addItems({QStringLiteral("销售"), QStringLiteral("销售赠送"), QStringLiteral("样品"),
                         QStringLiteral("返利"), QStringLiteral("自用")});
    ComboBox5 = addComboBox(Panel9, QStringLiteral("ComboBox5"));
    // They hold whatever a loaded document carries, listed or not.
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    CheckBox2 = addCheckBox(Panel9, QStringLiteral("CheckBox2"), QStringLiteral("售价更改 "));
    CheckBox2->setChecked(true);
    CheckBox3 = addCheckBox(Panel9, QStringLiteral("CheckBox3"), QString());
    CheckBox5 = addCheckBox(Panel9, QStringLiteral("CheckBox5"), QStringLiteral("本单现金收款"));
    // SBO1BCClick settles only while this is ticked. It lives in the hidden Panel9, so the cashier
    // cannot untick it.
    CheckBox5->setChecked(true);
    cb2 = addCheckBox(Panel9, QStringLiteral("cb2"), QString());
    RzCheckBox1 = addCheckBox(Panel9, QStringLiteral("RzCheckBox1"), QString());
    RzCheckBox2 = addCheckBox(Panel9, QStringLiteral("RzCheckBox2"), QString());
    RzCheckBox3 = addCheckBox(Panel9, QStringLiteral("RzCheckBox3"), QString());
    RzCheckBox4 = addCheckBox(Panel9, QStringLiteral("RzCheckBox4"), QString());
    CheckBox1 = addCheckBox(Panel9, QStringLiteral("CheckBox1"), QStringLiteral("输入帮助"));
    Panel8 = new QFrame(this);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->hide();
    ListBox1 = new QListWidget(Panel8);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(Panel8);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    // Ticking CheckBox1 shows Panel8. TBO5BClick and TBO18CClick untick it and hide Panel8.
    connect(CheckBox1, &QCheckBox::toggled, Panel8, &QWidget::setVisible);
}

void Tfrm_sell_pos::buildToolBar() {
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->hide();
    // The first letter of each name sorts the buttons: "T" names are view-side operations and "S"
    // names are the save and cancel of entry mode. The last letter "C" marks those that TBO5B must
    // not share a state with.
    const std::pair<const char*, const char*> buttons[] = {
        {"TBO5B", "新增单据"}, {"TBO18C", "修改单据"},     {"SBO1BC", "保存单据"},
        {"SBO2BC", "取消"},    {"TBO19C", "删除当前单据"}, {"TBO2B", "上一单"},
        {"TBO3B", "下一单"},   {"TBO4B", "最后一单"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(caption));
        // A stored document is being looked at until the first new document.
        button->setEnabled(QString::fromLatin1(name).startsWith(u'T'));
    }
    // The buttons are found again by name. They are used to read entry mode (SBO1BC) and to choose
    // between reopening and a new document (TBO5B, TBO18C).
    SBO1BC = ToolBar1->findChild<QToolButton*>(QStringLiteral("SBO1BC"));
    TBO5B = ToolBar1->findChild<QToolButton*>(QStringLiteral("TBO5B"));
    TBO18C = ToolBar1->findChild<QToolButton*>(QStringLiteral("TBO18C"));
}

void Tfrm_sell_pos::arrangeTabOrder() {
    QWidget* const order[] = {grid1,   Txminput, Edit7,    ComboBox1, BitBtn10, BitBtn8,  BitBtn11,
                              BitBtn7, BitBtn9,  BitBtn4,  BitBtn6,   Button2,  BitBtn12, CheckBox4,
                              Edit1,   Edit3,    BitBtn13, BitBtn14,  BitBtn16, BitBtn5};
    // Each widget is chained to the one after it, so Tab walks the array from grid1 to BitBtn5.
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void Tfrm_sell_pos::connectButtons() {
    connect(BitBtn11, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn11Click);
    connect(BitBtn6, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn6Click);
    connect(BitBtn9, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn10Click);
    connect(BitBtn13, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn13Click);
    connect(BitBtn8, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn8Click);
    connect(BitBtn12, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn12Click);
    connect(BitBtn7, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn7Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn5Click);
    connect(BitBtn14, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn14Click);
    connect(BitBtn16, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn16Click);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_sell_pos::Button2Click);
    // The press already opens the chooser: the click that follows would open it again.
    connect(BitBtn2, &QPushButton::pressed, Panel4, &ProductChooser::BitBtn2Click);
}

void Tfrm_sell_pos::watchKeys() {
    // An editable combo box hands its keys to its line edit, so both are watched. Panel6 is
    // watched for mouse presses only, as eventFilter lets its keys through.
    for (QObject* watched : std::initializer_list<QObject*>{
             Txminput, Edit7, ComboBox1, ComboBox1->lineEdit(), RzCheckBox1, RzCheckBox2,
             RzCheckBox3, RzCheckBox4, Panel6}) {
        watched->installEventFilter(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Create and show

void Tfrm_sell_pos::FormCreate() {
    m_context.data->PickList.clear();
    ReloadOpenDocuments();
    try {
        salescreenstart::ensureWalkInCustomer(businessDb(m_context));
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    try {
        ComboBox1->addItems(salescreenstart::salespeople(businessDb(m_context)));
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    // Port 2 is tried only when port 1 fails to open. Both run at 2400 baud.
    if (!m_display.com_init(1, 2400)) {
        m_display.com_init(2, 2400);
    }
    // A scale position that is not a whole number would make every label misread: the till
    // does not start until the settings are put right.
    QString error;
    const auto scale = m_settings.scaleLabel(&error);
    if (!scale) {
        // FormShow checks this flag and closes the screen instead of going on to sign-on.
        m_createFailed = true;
        m_context.messages->error(error);
        endProgram();
        return;
    }
    m_scaleLabels = *scale;
}

void Tfrm_sell_pos::showEvent(QShowEvent* event) {
    // Without a window manager the maximised state is not applied: the screen is given the
    // whole available area itself.
    const QScreen* shown = screen();
    // The geometry is set only when show() is called by the program, not when the window system
    // sends the event, for instance on restoring the window.
    if (!event->spontaneous() && shown) {
        setGeometry(shown->availableGeometry());
    }
    QDialog::showEvent(event);
    // The flag makes the sign-on and checks run once, on the first show only.
    if (!m_showRun) {
        m_showRun = true;
        // After the show has finished: sign-on is modal over the screen, and ending the
        // program from there must find the screen's own loop running.
        QMetaObject::invokeMethod(this, &Tfrm_sell_pos::FormShow, Qt::QueuedConnection);
    }
}

void Tfrm_sell_pos::FormShow() {
    if (m_createFailed || m_context.program->ended()) {
        // Ended before the screen was shown: its own loop must not keep running.
        close();
        return;
    }
    // The checks run in order and stop at the first failure. Each failing step has already ended
    // the program, so there is nothing left to do here.
    if (!signOn() || !checkFrontDeskRight() || !checkPosDefaults()) {
        return;
    }
    TBO5BClick();
    Txminput->setFocus();
    // The customer display is on unless the setting says otherwise. The default is "1".
    m_entry.setDisplayEnabled(m_settings.read(posset::kDisplayEnabled, QStringLiteral("1")));
    m_started = true;
}

bool Tfrm_sell_pos::signOn() {
    TFrmUserLogin login(m_context, *this, m_releaseData);
    login.exec();
    // Only acceptOperator sets LoginAccepted to 1, so a sign-on dialog closed without an accepted
    // operator ends the program.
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
    Label42->setText(kOperatorCaption + operatorName);
}

bool Tfrm_sell_pos::checkFrontDeskRight() {
    try {
        if (CheckRight(businessDb(m_context), OperatorNo, rights::kPosSale)) {
            return true;
        }
    } catch (const DbError& e) {
        // A right that cannot be read is not granted.
        m_context.messages->error(e.message());
        endProgram();
        return false;
    }
    m_context.messages->show(QStringLiteral("此工号没有权限进入前台收银操作!"));
    // The release callback runs before the program ends, but only in the refused-right case, not
    // when the right could not be read.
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
        refuseStart(e.message());
        return false;
    }
    // The values read are stored even when a check failed. The program is ended in that case
    // anyway.
    PosWarehouse = defaults.warehouse;
    PayDestination = defaults.payDestination;
    if (!problem.isEmpty()) {
        m_context.messages->show(problem);
        endProgram();
        return false;
    }
    return true;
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
    m_entry.RecalcLines();
}

void Tfrm_sell_pos::ClearLines() {
    m_entry.ClearLines();
}

void Tfrm_sell_pos::SetInputsEnabled(bool on) {
    // findChildren reaches every descendant, hidden Panel9 included. So switching inputs off also
    // disables the code box, the member boxes and the combo boxes' own line edits.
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

void Tfrm_sell_pos::SetToolButtonsEnabled(QChar letter, int position, bool on) {
    for (QToolButton* button : ToolBar1->findChildren<QToolButton*>()) {
        const QString name = button->objectName();
        // A button whose name matches gets `on` and every other button gets the opposite. For
        // example, ('T', 1, false) disables TBO5B, TBO18C, TBO19C, TBO2B, TBO3B and TBO4B and
        // enables SBO1BC and SBO2BC. ('C', 2, false) disables TBO18C, SBO1BC, SBO2BC and TBO19C
        // and enables the rest, TBO5B among them.
        const bool matches = position == 1 ? name.startsWith(letter) : name.endsWith(letter);
        button->setEnabled(matches ? on : !on);
    }
    // Entry mode is exactly "SBO1BC is enabled", so every call keeps m_entry in step with the tool
    // buttons.
    m_entry.setEntryMode(SBO1BC->isEnabled());
}

void Tfrm_sell_pos::UpdateMemberInputs() {
    const bool on = CheckBox4->isChecked();
    for (QLineEdit* edit : {Edit1, Edit3, Edit4, Edit14}) {
        edit->setEnabled(on);
        QPalette palette = edit->palette();
        // An enabled Edit4 uses the tooltip background while the other three use the normal base
        // colour. All four turn light grey while member discount is off.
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
    // The customer display is reset to "0.0" only when it is on, as display() expects.
    if (m_entry.displayOn()) {
        ShowOnCustomerDisplay(QStringLiteral("0.0"), QStringLiteral("1"));
    }
    Edit5->clear();
    BitBtn2->show();
    CheckBox1->setChecked(false);
    Panel8->hide();
    // DocEditMode "0" marks a document that has never been stored, and "1" marks one reopened by
    // TBO18CClick. voidDocument relies on it.
    DocEditMode = QStringLiteral("0");
    Edit11->setText(OperatorName);
    Edit13->clear();
    Edit6->setText(QStringLiteral("0"));
    txtedit->setText(QStringLiteral("0"));
    // The salesperson of the last sale goes; the list of names stays.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
    const QDateTime now = QDateTime::currentDateTime();
    // This is the proposed number. SaveSaleDocument replaces it with the number the document is
    // actually stored under.
    Label20->setText(
        MakeStampedNo(QStringLiteral("POS"), m_context.station.shortDateFormat, now).trimmed());
    // This enables SBO1BC and SBO2BC, which puts m_entry into entry mode.
    SetToolButtonsEnabled(u'T', 1, false);
    SetInputsEnabled(true);
    Edit9->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    Edit10->setText(now.toString(QStringLiteral("hh:mm:ss")));
    m_entry.clearEntryFlags();
    // The warehouse box has no items: a new document leaves it empty, whatever a loaded
    // document put there.
    ComboBox3->setCurrentIndex(0);
    if (ComboBox3->count() == 0) {
        ComboBox3->clearEditText();
    }
    grid1->setEnabled(true);
    m_entry.setCellEditing(true);
    ClearLines();
    Edit2->setText(QStringLiteral("0"));
    Edit8->setText(QStringLiteral("未审核"));
    ReloadOpenDocuments();
    UpdateMemberInputs();
    Txminput->setReadOnly(false);
    Txminput->setFocus();
}

// The checkout: the sale is saved, then settled in the settlement dialog. A booked settlement
// has also approved the sale (stock, receivable and receipt, in the same transaction) and the
// next document starts; otherwise the cashier is back in entry mode on the stored sale.
void Tfrm_sell_pos::SBO1BCClick() {
    RecalcLines();
    // A total of zero or less has nothing to store or settle, so the screen starts a new document
    // instead. An empty grid, for example, simply clears.
    if (GrandTotal() <= 0) {
        TBO5BClick();
        return;
    }
    if (!readyToSave() || !SaveSaleDocument()) {
        return;
    }
    // The settlement dialog opens only while CheckBox5 is ticked and the total is above zero.
    // Otherwise the stored sale stays out of entry mode.
    if (CheckBox5->isChecked() && GrandTotal() > 0) {
        settleSavedDocument();
    }
    // This runs after the settlement, or after the reopen that follows a cancelled one, and moves
    // the cursor through the unit column of whatever row is current.
    stepThroughUnitColumn();
}

// What the checkout and the hold check before saving; false when the member is missing.
bool Tfrm_sell_pos::readyToSave() {
    // An empty paid amount is stored as "0".
    if (Edit2->text().isEmpty()) {
        Edit2->setText(QStringLiteral("0"));
    }
    // With member discount on, a member name or a member level must be present. Either one is
    // enough.
    if (CheckBox4->isChecked() && Edit3->text().trimmed().isEmpty() &&
        Edit4->text().trimmed().isEmpty()) {
        m_context.messages->show(kNoMember);
        Edit3->setFocus();
        return false;
    }
    return true;
}

bool Tfrm_sell_pos::posDefaultsSet() const {
    // Surrounding blanks do not count, so a warehouse of spaces counts as unset.
    return !PosWarehouse.trimmed().isEmpty() && !PayDestination.trimmed().isEmpty();
}

// Stores the document on the screen and leaves entry mode. False when nothing was stored: the
// cashier has been told why, and the operation goes no further.
bool Tfrm_sell_pos::SaveSaleDocument() {
    SaleDocumentHeader header = documentHeader();
    SaveResult result;
    try {
        // Both exceptions the writer throws are reported. Nothing on the screen changes, and the
        // caller stops.
        result = SaleDocumentWriter(businessDb(m_context), documentStation())
                     .SaveSaleDocument(header, m_lines, QDateTime::currentDateTime());
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return false;
    } catch (const SaleDocumentError& e) {
        m_context.messages->error(e.message());
        return false;
    }
    if (result.outcome == SaveOutcome::ApprovedElsewhere) {
        // The customer has paid at another till: this sale is done.
        m_context.messages->show(kSaveApprovedElsewhere);
        // The screen moves on to a new document, and the false return keeps the caller from
        // settling.
        TBO5BClick();
        return false;
    }
    // Another till may have taken the number first: the document carries the one it is
    // stored under.
    Label20->setText(result.number);
    ReloadOpenDocuments();
    // The list is reloaded to include the stored document, and its current entry is set to the
    // last one.
    m_openDocuments.last();
    m_entry.setCellEditing(false);
    // ('S', 1, false) disables save and cancel and enables the T buttons, which takes m_entry out
    // of entry mode.
    SetToolButtonsEnabled(u'S', 1, false);
    SetInputsEnabled(false);
    Edit14->setText(header.memberDiscount);
    return true;
}

void Tfrm_sell_pos::settleSavedDocument() {
    const SaleDocumentHeader header = documentHeader();
    SettlementInputs inputs;
    inputs.dueText = txtedit->text().trimmed();
    inputs.SettlementDocNo = Label20->text().trimmed();
    // The settlement starts from the account read at sign-on, or from the one a previous
    // settlement chose.
    inputs.account = PayDestination;
    if (CheckBox4->isChecked()) {
        inputs.cardNo = Edit1->text().trimmed();
    }
    inputs.displayEnabled = m_entry.displayOn();
    inputs.display = &m_display;
    Database& db = businessDb(m_context);
    const QString shortDateFormat = m_context.station.shortDateFormat;
    // The dialog calls `book` to complete the sale in one step. Its captured references to `db`
    // and `header` stay valid because exec() returns before this function does.
    const auto book = [&](const SettlementRequest& request) {
        return CompletedSale(db, shortDateFormat)
            .complete(header, m_lines, request, QDateTime::currentDateTime());
    };
    Tfrm_xjshouk dialog(m_context, inputs, book, this);
    dialog.exec();
    // Any SettledFlag other than 1 counts as not settled, and the stored sale comes back for
    // change.
    if (dialog.SettledFlag != 1) {
        reopenSavedDocument(inputs.SettlementDocNo);
        return;
    }
    // The account chosen in the dialog becomes the one the next settlement starts from.
    PayDestination = dialog.PayDestination;
    // This leaves TBO5B enabled and entry mode off until TBO5BClick, which follows.
    SetToolButtonsEnabled(u'C', 2, false);
    ReloadOpenDocuments();
    TBO5BClick();
}

// The sale stays an open document and comes back in entry mode: the very document saved, also
// when the list's last one is another (a later number from another till, or the document of
// an earlier recall). One that is no longer open (nothing could be stored) leaves a new
// document.
void Tfrm_sell_pos::reopenSavedDocument(const QString& number) {
    bool open = false;
    try {
        // A database error is reported and treated as not open, so a new document starts.
        open = m_openDocuments.bringIn(number);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    if (!open) {
        TBO5BClick();
        return;
    }
    // The Saved kind shows the list's current document without moving, and TBO18CClick then puts
    // it back into entry mode.
    GoToOpenDocument(OpenDocumentKind::Saved);
    TBO18CClick();
}

// The cursor through the unit column and back, as the checkout and the hold end.
void Tfrm_sell_pos::stepThroughUnitColumn() {
    // Both moves use the same current row, ending back in the code column.
    m_entry.moveTo(SaleLines::Unit, m_entry.CurRow());
    m_entry.moveTo(SaleLines::Code, m_entry.CurRow());
}

SaleDocumentHeader Tfrm_sell_pos::documentHeader() const {
    SaleDocumentHeader header;
    header.number = Label20->text();
    header.cardNo = Edit1->text();
    header.memberName = Edit3->text();
    header.memberLevel = Edit4->text();
    header.memberDiscount = Edit14->text();
    // This is the hidden warehouse box. The warehouse stock is taken from is posWarehouse below.
    header.warehouseBox = ComboBox3->currentText();
    header.account = ComboBox2->currentText();
    header.quantityTotal = Edit6->text();
    header.totalText = txtedit->text();
    header.hiddenAmount = Edit2->text();
    header.date = Edit9->text();
    header.time = Edit10->text();
    header.operatorName = Edit11->text();
    header.salesperson = ComboBox1->currentText();
    header.summary = ComboBox4->currentText();
    header.remark = ComboBox5->currentText();
    header.invoice = Edit5->text();
    header.docEditMode = DocEditMode;
    header.posWarehouse = PosWarehouse;
    header.signedOnName = OperatorName;
    header.signedOnNo = OperatorNo;
    return header;
}

DocumentStation Tfrm_sell_pos::documentStation() const {
    return DocumentStation{m_context.data->accountSetFolder(), m_context.station.shortDateFormat,
                           computerName()};
}

void Tfrm_sell_pos::TBO19CClick() {
    // A No, or a dismissed question, leaves the document as it is.
    if (!m_context.messages->askYesNo(kVoidQuestion, kPrompt, false)) {
        return;
    }
    const QString number = Label20->text().trimmed();
    // A document without a number is not voided, and the screen stays as it is.
    if (number.isEmpty() || !voidDocument(number)) {
        return;
    }
    ReloadOpenDocuments();
    TBO5BClick();
    Txminput->clear();
    Txminput->setFocus();
}

// Deletes the stored document `number`; false when the database refused (reported).
bool Tfrm_sell_pos::voidDocument(const QString& number) {
    // A new document in entry mode has never been saved. A stored one under its number is
    // another sale, started in the same second here or at another till: it stays.
    if (DocEditMode == QStringLiteral("0") && m_entry.entryMode()) {
        return true;
    }
    try {
        if (OpenDocumentDeletion::deleteOpenDocument(businessDb(m_context), number) ==
            DeleteOutcome::ApprovedElsewhere) {
            // The message is shown, yet true is still returned, so the screen moves on to a new
            // document all the same.
            m_context.messages->show(kVoidApprovedElsewhere);
        }
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return false;
    }
    return true;
}

void Tfrm_sell_pos::TBO2BClick() {
    stepToOpenDocument(OpenDocumentKind::Previous);
}

void Tfrm_sell_pos::TBO3BClick() {
    stepToOpenDocument(OpenDocumentKind::Next);
}

void Tfrm_sell_pos::TBO4BClick() {
    GoToOpenDocument(OpenDocumentKind::Last);
}

void Tfrm_sell_pos::stepToOpenDocument(OpenDocumentKind kind) {
    GoToOpenDocument(kind);
    reopenOrStartNew();
    Txminput->setFocus();
}

// After a move through the list: the document found is reopened for change, and an empty list
// gives a new document. A recall whose dialog closed without a choice has disabled both.
void Tfrm_sell_pos::reopenOrStartNew() {
    // Both tests read the button states that GoToOpenDocument left behind. A non-empty list has
    // enabled TBO18C, and an empty list has enabled TBO5B.
    if (!m_openDocuments.isEmpty() && TBO18C->isEnabled()) {
        TBO18CClick();
    } else if (m_openDocuments.isEmpty() && TBO5B->isEnabled()) {
        TBO5BClick();
    }
}

// Shows an open document out of entry mode; an empty list leaves only the new document to
// start.
void Tfrm_sell_pos::GoToOpenDocument(OpenDocumentKind kind) {
    if (kind == OpenDocumentKind::Recall) {
        try {
            // An error is reported, and the move goes on with the list as it stands.
            m_openDocuments.selectRecalled();
        } catch (const DbError& e) {
            m_context.messages->error(e.message());
        }
    }
    Panel8->hide();
    if (m_openDocuments.isEmpty()) {
        // ('C', 2, false) enables TBO5B and disables TBO18C, so reopenOrStartNew starts a new
        // document.
        SetToolButtonsEnabled(u'C', 2, false);
        return;
    }
    grid1->setEnabled(true);
    m_entry.setCellEditing(false);
    // ('T', 1, true) enables the T buttons and disables save and cancel, so the document is viewed
    // rather than edited.
    SetToolButtonsEnabled(u'T', 1, true);
    switch (kind) {
        case OpenDocumentKind::Previous:
            m_openDocuments.previous();
            break;
        case OpenDocumentKind::Next:
            m_openDocuments.next();
            break;
        case OpenDocumentKind::Last:
            m_openDocuments.last();
            break;
        case OpenDocumentKind::Recall:
            // Recall loads nothing here. BitBtn12Click calls LoadDocumentToGrid itself once a
            // document has been chosen.
            return;
        case OpenDocumentKind::Saved:
            // The list was already set to the saved document by reopenSavedDocument.
            break;
    }
    LoadDocumentToGrid();
}

// The list's current document onto the screen: its header boxes and its lines.
void Tfrm_sell_pos::LoadDocumentToGrid() {
    Edit13->clear();
    const StoredDocument* document = m_openDocuments.current();
    if (!document) {
        loadFailed();
        return;
    }
    showStoredHeader(*document);
    QList<QStringList> stored;
    try {
        // The lines are read through a separate OpenDocuments on the same database. If the read
        // fails, only the totals are cleared.
        stored = OpenDocuments(businessDb(m_context)).lines(document->number);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        loadFailed();
        return;
    }
    // The old lines are cleared before the stored ones are filled in, so a loaded document never
    // mixes with what was on the screen.
    ClearLines();
    OpenDocuments::fillGrid(m_lines, stored);
    // The cursor goes to the first row and keeps its current column.
    m_entry.placeCursor(m_entry.CurCol(), 1);
    // The totals and txtedit are recalculated from the lines just loaded.
    RecalcLines();
}

void Tfrm_sell_pos::showStoredHeader(const StoredDocument& document) {
    Label20->setText(document.number);
    Edit11->setText(document.operatorName);
    ComboBox1->setCurrentText(document.salesperson);
    ComboBox2->setCurrentText(document.account);
    Edit2->setText(document.hiddenAmount);
    Edit5->setText(document.invoice);
    ComboBox4->setCurrentText(document.summary);
    Edit1->setText(document.cardNo);
    ComboBox3->setCurrentText(document.warehouseBox);
    ComboBox5->setCurrentText(document.remark);
    Edit8->setText(document.statusText());
    Edit9->setText(document.date);
    Edit10->setText(document.time);
}

void Tfrm_sell_pos::loadFailed() {
    txtedit->clear();
    Edit6->clear();
}

// Reopen for change: the document shown goes back into entry mode under its own number, dated
// now, with an input line to go on with.
void Tfrm_sell_pos::TBO18CClick() {
    BitBtn2->show();
    CheckBox1->setChecked(false);
    Panel8->hide();
    DocEditMode = QStringLiteral("1");
    // ('S', 1, true) enables save and cancel and disables the T buttons, which puts m_entry into
    // entry mode.
    SetToolButtonsEnabled(u'S', 1, true);
    m_entry.setCellEditing(true);
    SetInputsEnabled(true);
    // The list is pointed at the number on the screen, so the load below reads this same document
    // even if the list was elsewhere.
    m_openDocuments.locate(Label20->text());
    // Its recalculation also clears UnitKeyed.
    LoadDocumentToGrid();
    // If the load failed and cleared them, the totals read "0" rather than being empty.
    for (QLineEdit* box : {Edit6, txtedit}) {
        if (box->text().isEmpty()) {
            box->setText(QStringLiteral("0"));
        }
    }
    // InputLine::give may find no row to give. In that case the cursor stays where the load put
    // it.
    if (const auto row = InputLine::give(m_lines)) {
        m_entry.placeCursor(SaleLines::Code, *row);
    }
    const QDateTime now = QDateTime::currentDateTime();
    Edit9->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    Edit10->setText(now.toString(QStringLiteral("hh:mm:ss")));
}

void Tfrm_sell_pos::ReloadOpenDocuments() {
    try {
        m_openDocuments.reload();
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons and keys

void Tfrm_sell_pos::afterOperation(bool emptyCodeBox) {
    // Only some operations empty the code box first, as each route says. Every one of them returns
    // the focus there.
    if (emptyCodeBox) {
        Txminput->clear();
    }
    Txminput->setFocus();
}

void Tfrm_sell_pos::runFunctionKey(const functionkeys::Route& route) {
    using functionkeys::Operation;
    switch (route.operation) {
        case Operation::NewDocument:
            TBO5BClick();
            break;
        case Operation::Void:
            TBO19CClick();
            break;
        case Operation::Catalogue:
            showCatalogue();
            break;
        case Operation::Settings:
            BitBtn10Click();
            break;
        case Operation::Handover:
            BitBtn13Click();
            break;
        case Operation::Settle:
            SBO1BCClick();
            break;
        case Operation::Recall:
            BitBtn12Click();
            break;
        case Operation::Hold:
            BitBtn7Click();
            break;
        case Operation::Previous:
            TBO2BClick();
            break;
        case Operation::Next:
            TBO3BClick();
            break;
    }
    // This runs after every routed operation, including those that ended the screen's document
    // early.
    afterOperation(route.emptyCodeBox);
}

bool Tfrm_sell_pos::functionKeyDown(QKeyEvent* event) {
    // A key without a route returns false, so the caller can treat it as an ordinary key.
    const auto route = functionkeys::route(event->key());
    if (!route) {
        return false;
    }
    runFunctionKey(*route);
    return true;
}

void Tfrm_sell_pos::BitBtn8Click() {
    // Checkout needs both defaults. Without them nothing is saved and the code box keeps its text.
    if (!posDefaultsSet()) {
        m_context.messages->show(kNoDefaults);
        return;
    }
    SBO1BCClick();
    // Return mode is switched off after every checkout attempt, whether it was settled or not.
    m_entry.setReturnMode(false);
    afterOperation(true);
}

void Tfrm_sell_pos::BitBtn11Click() {
    TBO5BClick();
    afterOperation(true);
}

void Tfrm_sell_pos::BitBtn9Click() {
    showCatalogue();
    afterOperation(true);
}

void Tfrm_sell_pos::BitBtn10Click() {
    // The settings dialog opens here when it is built.
    afterOperation(false);
}

void Tfrm_sell_pos::BitBtn13Click() {
    // The shift handover opens here when it is built.
    afterOperation(false);
}

// Recall: the screen is cleared, and the held order the cashier chooses is reopened.
void Tfrm_sell_pos::BitBtn12Click() {
    // Any recalled number already set is selected first, and the screen is then cleared to a new
    // document. That new document leaves TBO5B and TBO18C both disabled.
    GoToOpenDocument(OpenDocumentKind::Recall);
    BitBtn11Click();
    {
        // The scope ends the dialog before the reopen below.
        Tfrm_get_dang dialog(m_context, OperatorName, this);
        // Only an accepted dialog with a chosen document loads it. Its Recall move re-enables
        // TBO18C for reopenOrStartNew.
        if (dialog.exec() == QDialog::Accepted && dialog.documentChosen()) {
            m_openDocuments.setRecalledDocNo(dialog.RecalledDocNo());
            GoToOpenDocument(OpenDocumentKind::Recall);
            LoadDocumentToGrid();
        }
    }
    // With no choice made, both buttons are still disabled, and the new document from
    // BitBtn11Click stays on the screen.
    reopenOrStartNew();
    afterOperation(true);
}

// Hold: the sale is stored as an open document and a new one starts.
void Tfrm_sell_pos::BitBtn7Click() {
    if (!posDefaultsSet()) {
        m_context.messages->show(kNoDefaults);
        return;
    }
    RecalcLines();
    // A hold with a total of zero or less stores nothing and just clears the screen.
    if (GrandTotal() > 0) {
        if (!readyToSave() || !SaveSaleDocument()) {
            return;
        }
        stepThroughUnitColumn();
    }
    TBO5BClick();
    afterOperation(true);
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
    // m_entry keeps the mode and reports it through returnModeChanged, which shows or hides
    // Label46.
    m_entry.setReturnMode(!m_entry.returnMode());
    Txminput->setFocus();
}

void Tfrm_sell_pos::Button2Click() {
    // closeEvent releases the display port and ends the program.
    close();
}

void Tfrm_sell_pos::Timer1Timer() {
    Label33->setText(kClockCaption +
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void Tfrm_sell_pos::TxminputKeyPress() {
    // The whole text of the code box goes to m_codeEntry in one piece. Clearing and focus come
    // back through the SaleScreenActions calls.
    m_codeEntry.enter(Txminput->text());
}

// True means the key is swallowed. Enter moves the focus to the code box. Tab, Backtab, Escape and
// keys without text pass through. Any other character is swallowed unless quantitybox accepts it.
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
    // Whatever text was left is replaced by quantitybox's result, which may differ from what was
    // typed. Any message is shown afterwards.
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
            // Enters the grid still has queued are delivered before the key typed into the code
            // box is handled, so they keep their order.
            grid1->deliverQueuedEnters();
            if (isEnterKey(key)) {
                TxminputKeyPress();
                return true;
            }
            // A key that is not a function key returns false, so it types into the box as usual.
            return functionKeyDown(key);
        }
        if (watched == Edit7) {
            // Function keys win over the quantity filter, so an F-key in Edit7 runs its operation
            // rather than being swallowed.
            return functionKeyDown(key) || Edit7KeyPress(key);
        }
        // The combo box, its line edit and the hidden check boxes react only to function keys.
        // Keys on Panel6 go to the default handling.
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
    // A key goes to functionKeyDown only when no child has the focus.
    if ((!focus || focus == this) && functionKeyDown(event)) {
        return;
    }
    // Escape does not leave the screen, and there is no default button for Enter.
    event->accept();
}

void Tfrm_sell_pos::closeEvent(QCloseEvent* event) {
    // The flag makes the release of the display port and the end of the program run at most once,
    // however many close events arrive.
    if (!m_closing) {
        m_closing = true;
        // A program ended elsewhere (settings saved, sign-on refused) leaves the display
        // port to the end of the process.
        if (!m_context.program->ended()) {
            // The display port is released before the program ends.
            m_display.com_rest();
            endProgram();
        }
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// SaleScreenActions

void Tfrm_sell_pos::newDocument() {
    TBO5BClick();
}

void Tfrm_sell_pos::settle() {
    SBO1BCClick();
}

void Tfrm_sell_pos::openDrawer() {
    cashdrawer::OpenCashDrawer(m_context.data->accountSetFolder(), m_context.station);
}

void Tfrm_sell_pos::showCatalogue() {
    Tfrm_spzl::showModal(m_context, OperatorNo, this);
}

void Tfrm_sell_pos::closeScreen() {
    close();
}

void Tfrm_sell_pos::memberDiscountOn() {
    // Ticking member discount and asking for the card comes with the member card work.
}

void Tfrm_sell_pos::memberDiscountOff() {
    // Unticking member discount comes with the member card work.
}

void Tfrm_sell_pos::memberCard(const QString& cardNo) {
    // Looking a member card up comes with the member card work.
    Q_UNUSED(cardNo);
}

void Tfrm_sell_pos::memberCheck() {
    // Asking for the member card on entering the code box or the grid comes with the member
    // card work.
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

std::optional<QString> Tfrm_sell_pos::memberDiscountFactor() const {
    // While member discount is off there is no factor. Otherwise the factor is Edit14's trimmed
    // text, which may be empty.
    if (!CheckBox4->isChecked()) {
        return std::nullopt;
    }
    return Edit14->text().trimmed();
}

bool Tfrm_sell_pos::mayEditPrices() {
    // The right is read from the database at each call and is not cached.
    return CheckRight(businessDb(m_context), OperatorNo, rights::kSalespersonDetail);
}

void Tfrm_sell_pos::queueGridEnters(int count) {
    grid1->queueEnters(count);
}

void Tfrm_sell_pos::showUnitPrompt(const QString& text) {
    Panel6->setText(text);
    // The label is sized to fit the new text before the grid places it.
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

void Tfrm_sell_pos::returnModeChanged(bool on) {
    Label46->setVisible(on);
}
