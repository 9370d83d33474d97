/*
 * Builds every widget of the sale screen in one pass from buildControls(). It makes a black main
 * panel that holds a fixed-width left column and the sale grid, with a bottom panel of boxes and
 * fourteen buttons below them and a status bar under everything. It then places floating helpers
 * over the grid, sets the tab order, connects the buttons and header boxes, installs key watching
 * and starts a one-second timer. The calls in buildControls() depend on their order: the floating
 * elements need grid1, connectButtons() needs Panel4, and watchKeys() reaches only controls that
 * already exist.
 */
#include "ui/sale/tfrm_sell_pos.h"

#include "ui/platform/namedwidget.h"
#include "ui/platform/screenscale.h"
#include "ui/sale/productchooser.h"
#include "ui/sale/salegridview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// The sale screen's controls and how they are laid out and wired; what they do is in
// tfrm_sell_pos.cpp.

namespace {

// The shortcut hints shown in the status bar's stretching panel.
const QString kStatusText = QStringLiteral(
    "快捷功能说明： '// ' --> 收银操作,  '\\\\' --> 清屏操作 , ']]' --> 修改数量,  '==' --> "
    "退出收银系统");

}  // namespace

// Every button on the screen is made here, so each one gets its object name and loses both default
// flags in the same way.
QPushButton* Tfrm_sell_pos::addButton(QWidget* parent, const QString& name,
                                      const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter belongs to the boxes, never to a default button of the dialog.
    button->setAutoDefault(false);
    // With autoDefault off, a focused button never turns into the default. With default off, none
    // starts as the default either.
    button->setDefault(false);
    return button;
}

void Tfrm_sell_pos::buildControls() {
    // Every control is built with the screen's font, and its own sizes are taken from that.
    const double scale = screenscale::of(screen());
    setFont(screenscale::scaledFont(font(), scale));
    // The palette's Window colour only paints because autoFillBackground is set, and it gives the
    // whole panel a black ground with white text.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(black);

    grid1 = new SaleGridView(gridController(), lines(), Panel1);
    // The grid gets the same scale factor as the screen's font.
    grid1->setScale(scale);
    auto* upper = new QHBoxLayout;
    upper->addWidget(buildLeftPanel());
    // Stretch 1 gives the grid all the width left over by the left panel's fixed width.
    upper->addWidget(grid1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The shortcut text takes the bar's spare width. ServerState is a permanent widget, so it
    // stays visible at the right end while showMessage() temporarily hides the normal ones.
    StatusBar1->addWidget(
        namedWidget<QLabel>(QStringLiteral("StatusBar1Panel"), kStatusText, StatusBar1), 1);
    // Whether a till on a server is online, and what waits to reach the server.
    ServerState = namedWidget<QLabel>(QStringLiteral("ServerState"), QString(), StatusBar1);
    StatusBar1->addPermanentWidget(ServerState);

    auto* panelLayout = new QVBoxLayout(Panel1);
    // The upper row takes all extra height, and the bottom panel keeps its natural height.
    panelLayout->addLayout(upper, 1);
    panelLayout->addWidget(buildBottomPanel());
    auto* formLayout = new QVBoxLayout(this);
    // With no margins or spacing, the black panel and the status bar reach the window's edges and
    // meet without a gap.
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(Panel1, 1);
    formLayout->addWidget(StatusBar1);

    buildFloatingElements();
    arrangeTabOrder();
    connectButtons();
    connectHeaderBoxes();
    watchKeys();

    // Timer1Timer then runs once a second for as long as the screen exists. The timer is a child
    // of the screen and goes with it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfrm_sell_pos::Timer1Timer);
    Timer1->start();
}

QWidget* Tfrm_sell_pos::buildLeftPanel() {
    auto* panel = new QFrame(Panel1);
    panel->setObjectName(QStringLiteral("Panel10"));
    // The panel's width is fixed and scaled by the same factor as the font.
    panel->setFixedWidth(screenscale::scaled(220, screenscale::of(screen())));
    Label43 = namedWidget<QLabel>(QStringLiteral("Label43"), QStringLiteral("Orvane.前台收银系统"),
                                  panel);
    Label33 = namedWidget<QLabel>(QStringLiteral("Label33"), kClockCaption, panel);
    Label42 = namedWidget<QLabel>(QStringLiteral("Label42"), kOperatorCaption, panel);
    QFont title = Label43->font();
    // Sizes are relative to the already scaled font: with a 9 pt base, the title is 13 pt and the
    // payment figures are 13 + 6 = 19 pt.
    title.setPointSize(title.pointSize() + 4);
    title.setBold(true);
    Label43->setFont(title);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(Label43);
    layout->addWidget(Label33);
    layout->addWidget(Label42);
    PaymentLabel = namedWidget<QLabel>(QStringLiteral("PaymentLabel"), QString(), panel);
    QFont figures = title;
    figures.setPointSize(title.pointSize() + 6);
    PaymentLabel->setFont(figures);
    layout->addWidget(PaymentLabel);
    // The stretch keeps the labels packed at the top instead of spread over the panel's height.
    layout->addStretch(1);
    return panel;
}

QWidget* Tfrm_sell_pos::buildBottomPanel() {
    auto* panel = new QFrame(Panel1);
    panel->setObjectName(QStringLiteral("Panel11"));
    Label1 = namedWidget<QLabel>(QStringLiteral("Label1"), QStringLiteral("总金额"), panel);
    txtedit = namedWidget<QLineEdit>(QStringLiteral("txtedit"), panel);
    // The total box is read-only and starts at "0.00".
    txtedit->setText(QStringLiteral("0.00"));
    txtedit->setReadOnly(true);
    QFont large = txtedit->font();
    // The total, its caption and the return marker use three times the base size, for example 9 pt
    // becomes 27 pt.
    large.setPointSize(large.pointSize() * 3);
    large.setBold(true);
    txtedit->setFont(large);
    Label1->setFont(large);
    Label46 = namedWidget<QLabel>(QStringLiteral("Label46"), QStringLiteral("退货"), panel);
    Label46->setStyleSheet(QStringLiteral("color: red;"));
    Label46->setFont(large);
    // The return marker is red and starts hidden.
    Label46->hide();

    Label23 = namedWidget<QLabel>(QStringLiteral("Label23"), QStringLiteral("条码扫描处:"), panel);
    Txminput = namedWidget<QLineEdit>(QStringLiteral("Txminput"), panel);
    Txminput->setToolTip(QStringLiteral("输入条形码"));
    // The barcode box starts disabled, so nothing can be typed or scanned into it until it is
    // enabled.
    Txminput->setEnabled(false);
    Label13 = namedWidget<QLabel>(QStringLiteral("Label13"), QStringLiteral("销售数量:"), panel);
    Edit7 = namedWidget<QLineEdit>(QStringLiteral("Edit7"), panel);
    Edit7->setText(QStringLiteral("1"));
    // With the input method off, the quantity box takes keys directly instead of composed text.
    Edit7->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label41 = namedWidget<QLabel>(QStringLiteral("Label41"), QStringLiteral("业务员:"), panel);
    ComboBox1 = namedWidget<QComboBox>(QStringLiteral("ComboBox1"), panel);
    ComboBox1->setEditable(true);
    // The salesperson can be typed as well as picked, and typed names are not added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    CheckBox4 =
        namedWidget<QCheckBox>(QStringLiteral("CheckBox4"), QStringLiteral("会员打折销售"), panel);
    Edit1 = namedWidget<QLineEdit>(QStringLiteral("Edit1"), panel);
    Edit1->setToolTip(QStringLiteral("输入卡号后请回车确认"));
    Edit3 = namedWidget<QLineEdit>(QStringLiteral("Edit3"), panel);
    Edit3->setToolTip(QStringLiteral("输入会员速记码/姓名"));
    Edit3->setReadOnly(true);
    // The level and its factor go with the member but are not shown.
    Edit4 = namedWidget<QLineEdit>(QStringLiteral("Edit4"), panel);
    Edit4->setReadOnly(true);
    Edit4->hide();
    Edit14 = namedWidget<QLineEdit>(QStringLiteral("Edit14"), panel);
    Edit14->setReadOnly(true);
    Edit14->hide();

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
    BitBtn17 = addButton(panel, QStringLiteral("BitBtn17"), QStringLiteral("重 印[F7]"));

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
    // Two rows of seven buttons go into grid rows 3 and 4, under the three rows of boxes. For
    // example, rows[1][5] (Button2) lands at row 4, column 5.
    QPushButton* const rows[2][7] = {
        {BitBtn11, BitBtn6, BitBtn9, BitBtn10, BitBtn13, BitBtn8, BitBtn12},
        {BitBtn7, BitBtn4, BitBtn5, BitBtn14, BitBtn16, Button2, BitBtn17},
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 7; ++column) {
            layout->addWidget(rows[row][column], 3 + row, column);
        }
    }
    // Seven columns of one width, whatever the captions.
    for (int column = 0; column < 7; ++column) {
        layout->setColumnStretch(column, 1);
    }
    return panel;
}

void Tfrm_sell_pos::buildFloatingElements() {
    // Panel6 and BitBtn2 are children of grid1, so they are drawn over the grid. Both start hidden
    // and are handed to the grid through setRowFollowers().
    Panel6 = namedWidget<QLabel>(QStringLiteral("Panel6"), QString(), grid1);
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setAutoFillBackground(true);
    Panel6->setMinimumWidth(screenscale::scaled(320, screenscale::of(screen())));
    Panel6->hide();
    BitBtn2 = addButton(grid1, QStringLiteral("BitBtn2"), QStringLiteral("..."));
    BitBtn2->setToolTip(QStringLiteral("右击鼠标查找产品"));
    const int rowHeight = grid1->verticalHeader()->defaultSectionSize();
    // The button is a square one grid row high: with 24-pixel rows it is 24 × 24.
    BitBtn2->setFixedSize(rowHeight, rowHeight);
    // NoFocus keeps a click on it from taking focus away from the grid. It also keeps watchKeys()
    // from filtering it.
    BitBtn2->setFocusPolicy(Qt::NoFocus);
    BitBtn2->hide();
    // Panel4 also lives on the grid, so watchKeys() reaches it as a child of the screen.
    Panel4 = new ProductChooser(m_context, m_document, *this, grid1);
    grid1->setRowFollowers(Panel6, BitBtn2);
}

void Tfrm_sell_pos::arrangeTabOrder() {
    QWidget* const order[] = {grid1,   Txminput, Edit7,    ComboBox1, BitBtn10, BitBtn8,  BitBtn11,
                              BitBtn7, BitBtn9,  BitBtn4,  BitBtn6,   Button2,  BitBtn12, CheckBox4,
                              Edit1,   Edit3,    BitBtn13, BitBtn14,  BitBtn16, BitBtn5,  BitBtn17};
    // setTabOrder links each pair in turn, so the 21 entries form one chain from grid1 to
    // BitBtn17. This chain follows neither the layout's order nor the order of creation.
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void Tfrm_sell_pos::connectButtons() {
    // Each bottom-panel button's click goes to the slot that bears the button's own name.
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
    connect(BitBtn17, &QPushButton::clicked, this, &Tfrm_sell_pos::BitBtn17Click);
    // The press already opens the chooser: the click that follows would open it again.
    connect(BitBtn2, &QPushButton::pressed, Panel4, &ProductChooser::BitBtn2Click);
}

// What the cashier types into the header's boxes goes into the document as it is typed; the
// member boxes go through the member rules.
void Tfrm_sell_pos::connectHeaderBoxes() {
    connect(ComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_document.header().salesperson = text; });
    connect(CheckBox4, &QCheckBox::toggled, this, &Tfrm_sell_pos::CheckBox4Click);
    // Edit1 reports every keystroke through Edit1Change and the Enter key through Edit1Enter.
    connect(Edit1, &QLineEdit::textChanged, this, &Tfrm_sell_pos::Edit1Change);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tfrm_sell_pos::Edit1Enter);
}

// The function keys work wherever the cashier's focus is on the screen: the boxes, the grid,
// the member boxes, the buttons and the product chooser. The screen sees each key before the
// control does; the unit prompt is watched for its click.
void Tfrm_sell_pos::watchKeys() {
    // findChildren() searches recursively, so it includes the grid's children and the product
    // chooser.
    for (QWidget* control : findChildren<QWidget*>()) {
        // Children that have a window of their own are left out.
        const bool onScreen = control->window() == this;
        // Panel6 is a label and takes no focus, so it has to be named explicitly to be watched.
        if ((onScreen && control->focusPolicy() != Qt::NoFocus) || control == Panel6) {
            control->installEventFilter(this);
        }
    }
}
