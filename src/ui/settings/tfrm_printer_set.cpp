/*
 * Builds and runs the front-desk settings dialog. It has the receipt and device switches, three
 * tab pages (receipt printing with the printer port, scale barcode positions, and this station's
 * devices) and OK/Cancel buttons. The constructor builds every widget first, then FormCreate loads
 * the account set's values and the station settings from SettingsStore and writes them into the
 * controls through showValues. On OK, shownValues reads the controls back into one
 * SettingsDialogValues, which is checked for a missing port, then the devices page is checked,
 * then both are saved together. A successful save shows the restart message, runs the hold-sale
 * callback if one was given, ends the program and accepts the dialog.
 */
#include "ui/settings/tfrm_printer_set.h"

#include "data/tdata.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/namedwidget.h"
#include "ui/platform/screenscale.h"
#include "ui/platform/textcolour.h"
#include "ui/settings/stationdevicespage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

using PortType = SettingsDialogValues::PortType;

// Adds a word-wrapped label in the given colour at the end of the layout and returns it, so a
// caller can still limit its width, as the scale page does.
QLabel* addNote(QVBoxLayout* layout, const QString& text, const QString& colour) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    setTextColour(label, QColor(colour));
    layout->addWidget(label);
    return label;
}

// The list entry `text` selected, or none.
void selectEntry(QComboBox* list, const QString& text) {
    // findText gives -1 for text not in the list, and index -1 clears the selection, so a stored
    // port name the list lacks leaves the list blank and currentText() then reads back empty.
    list->setCurrentIndex(list->findText(text));
}

}  // namespace

// The store is opened on the current account set's folder and the program folder; the controls
// must exist before FormCreate, because it fills them.
Tfrm_printer_set::Tfrm_printer_set(AppContext& context, std::function<void()> holdSale,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_context(context),
      m_holdSale(std::move(holdSale)),
      m_store(context.data->accountSetFolder(), context.programFolder) {
    setObjectName(QStringLiteral("frm_printer_set"));
    setWindowTitle(QStringLiteral("打印设置"));
    setFont(screenscale::scaledFont(font(), screenscale::of(screen())));
    buildControls();
    FormCreate();
}

void Tfrm_printer_set::buildControls() {
    // The switches sit in the row in the order 1, 3, 2, while showValues ties RzCheckBox2 to the
    // display and RzCheckBox3 to the drawer, so the names do not follow the row.
    RzCheckBox1 =
        namedWidget<QCheckBox>(QStringLiteral("RzCheckBox1"), QStringLiteral("结账完打印小票(&P)"));
    RzCheckBox3 =
        namedWidget<QCheckBox>(QStringLiteral("RzCheckBox3"), QStringLiteral("结账完开启钱箱(&Q)"));
    RzCheckBox2 =
        namedWidget<QCheckBox>(QStringLiteral("RzCheckBox2"), QStringLiteral("开启顾客显示屏(&D)"));
    auto* switches = new QHBoxLayout;
    for (QCheckBox* box : {RzCheckBox1, RzCheckBox3, RzCheckBox2}) {
        switches->addWidget(box);
    }
    switches->addStretch();

    // The printing page, which holds the port group, must stay at index 0 because BitBtn1Click
    // returns to it by number when the port is missing.
    RzPageControl1 = new QTabWidget;
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // Ctrl+Tab also turns the pages.
    RzPageControl1->addTab(buildPrintingPage(), QStringLiteral("打印设置(&1)"));
    RzPageControl1->addTab(buildScalePage(), QStringLiteral("电子秤参数设置(&2)"));
    m_devicesPage = new StationDevicesPage;
    RzPageControl1->addTab(m_devicesPage, QStringLiteral("本机设备(&3)"));

    BitBtn1 = new QPushButton(QStringLiteral("确定(&O)"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取 消(&C)"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_printer_set::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_printer_set::BitBtn2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addWidget(RzPageControl1);
    layout->addLayout(buttons);
    // A dialog of fixed size, as large as its pages need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Both width choices share one button group, so checking either unchecks the other. The second
// width and RzCheckBox4 are hidden, yet showValues still sets them and shownValues reads them
// back, so their settings are saved as they were loaded.
QWidget* Tfrm_printer_set::buildPrintingPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);

    RzRadioButton1 = new QRadioButton(QStringLiteral("小票打印机打印宽度为58MM(&W)"));
    RzRadioButton1->setObjectName(QStringLiteral("RzRadioButton1"));
    RzRadioButton2 = new QRadioButton(QStringLiteral("小票打印机打印宽度为76MM"));
    RzRadioButton2->setObjectName(QStringLiteral("RzRadioButton2"));
    RzRadioButton2->hide();
    auto* widths = new QButtonGroup(page);
    widths->addButton(RzRadioButton1);
    widths->addButton(RzRadioButton2);
    RzCheckBox4 =
        namedWidget<QCheckBox>(QStringLiteral("RzCheckBox4"), QStringLiteral("留空白盖发票章"));
    RzCheckBox4->hide();
    layout->addWidget(RzRadioButton1);
    layout->addWidget(RzRadioButton2);
    layout->addWidget(RzCheckBox4);
    layout->addWidget(buildPortGroup());

    Edit4 = namedWidget<QLineEdit>(QStringLiteral("Edit4"));
    Edit1 = namedWidget<QLineEdit>(QStringLiteral("Edit1"));
    Edit2 = namedWidget<QLineEdit>(QStringLiteral("Edit2"));
    Edit3 = namedWidget<QLineEdit>(QStringLiteral("Edit3"));
    auto* texts = new QGridLayout;
    // The company name row comes first though its edit is Edit4; captions are UTF-8 literals,
    // hence fromUtf8 in the loop.
    const std::pair<const char*, QLineEdit*> rows[] = {{"公司名称", Edit4},
                                                       {"小票单标题1", Edit1},
                                                       {"小票单标题2", Edit2},
                                                       {"小票单脚标1", Edit3}};
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        texts->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        texts->addWidget(edit, row++, 1);
    }
    layout->addLayout(texts);
    layout->addStretch();
    return page;
}

// RadioButton2 with lpt is the parallel port and RadioButton1 with com the serial one. Both lists
// share the row, but showPortList keeps only the chosen type's list visible, and the two radio
// buttons share a parent, so they exclude each other.
QWidget* Tfrm_printer_set::buildPortGroup() {
    auto* group = new QGroupBox(QStringLiteral("打印机端口设置"));
    group->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton2 = new QRadioButton(QStringLiteral("并口(&L)"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1 = new QRadioButton(QStringLiteral("串口(&M)"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    lpt = new QComboBox;
    lpt->setObjectName(QStringLiteral("lpt"));
    lpt->addItems(SettingsDialogValues::parallelPorts());
    com = new QComboBox;
    com->setObjectName(QStringLiteral("com"));
    com->addItems(SettingsDialogValues::serialPorts());
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(RadioButton2);
    layout->addWidget(RadioButton1);
    layout->addWidget(lpt, 1);
    layout->addWidget(com, 1);
    // clicked fires on a user click, not on setChecked, which is why this builder and showValues
    // call showPortList themselves.
    connect(RadioButton2, &QRadioButton::clicked, this, &Tfrm_printer_set::RadioButton2Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &Tfrm_printer_set::RadioButton1Click);
    // As built: parallel chosen, its list shown, nothing selected in either list.
    RadioButton2->setChecked(true);
    // Adding items to an empty combo box makes the first one current, so the index is cleared
    // after addItems; otherwise a port would look chosen before anything was loaded.
    lpt->setCurrentIndex(-1);
    com->setCurrentIndex(-1);
    showPortList();
    return group;
}

// The eight position boxes form four rows of from/to pairs, with the prefix text box beside the
// first row; column 7 takes all the stretch, keeping the grid to the left.
QWidget* Tfrm_printer_set::buildScalePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* layout = new QVBoxLayout(page);
    CheckBox1 =
        namedWidget<QCheckBox>(QStringLiteral("CheckBox1"), QStringLiteral("启用电子秤(&E)"));
    layout->addWidget(CheckBox1);

    Edit11 = addPositionBox(QStringLiteral("Edit11"));
    Edit12 = addPositionBox(QStringLiteral("Edit12"));
    Edit5 = addPositionBox(QStringLiteral("Edit5"));
    Edit6 = addPositionBox(QStringLiteral("Edit6"));
    Edit7 = addPositionBox(QStringLiteral("Edit7"));
    Edit8 = addPositionBox(QStringLiteral("Edit8"));
    Edit9 = addPositionBox(QStringLiteral("Edit9"));
    Edit10 = addPositionBox(QStringLiteral("Edit10"));
    Edit13 = namedWidget<QLineEdit>(QStringLiteral("Edit13"));
    auto* grid = new QGridLayout;
    const struct {
        const char* caption;
        QSpinBox* from;
        QSpinBox* to;
    } rows[] = {{"识别码从：", Edit11, Edit12},
                {"商品条码从：", Edit5, Edit6},
                {"总金额从：", Edit7, Edit8},
                {"单价从：", Edit9, Edit10}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption)), row, 0, Qt::AlignRight);
        grid->addWidget(r.from, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("到")), row, 2);
        grid->addWidget(r.to, row, 3);
        grid->addWidget(new QLabel(QStringLiteral("位")), row, 4);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("识别码:")), 0, 5, Qt::AlignRight);
    grid->addWidget(Edit13, 0, 6);
    grid->setColumnStretch(7, 1);
    layout->addLayout(grid);

    addNote(layout, QStringLiteral("0-0 表示不从条码中获取单价"), QStringLiteral("gray"));
    // The maximum width, scaled for the dialog's screen, makes the long notes wrap rather than
    // widen the fixed-size dialog.
    addNote(layout,
            QStringLiteral("电子秤条码规则是否正确,如设置识别码为AB,商品条码五位PPPPP,金额四位MMMM,"
                           "则打印的条码应该是ABPPPPPMMMM,而商品档案中的商品条码应该是ABPPPPP，"
                           "电子称要在条码中设置识别码和条码。"),
            QStringLiteral("silver"))
        ->setMaximumWidth(screenscale::scaled(460, screenscale::of(screen())));
    addNote(layout,
            QStringLiteral("注：总金额和单价的最后两位是表示小数点 后两位,如：如总金额位数设为4位，"
                           "条码里面数字1001 等于10.01"),
            QStringLiteral("red"))
        ->setMaximumWidth(screenscale::scaled(460, screenscale::of(screen())));
    layout->addStretch();
    return page;
}

// The range is 0 to kMaxPosition in steps of one, and setValue clamps, so a stored position
// outside the range shows as the nearest bound and is saved that way on OK. The box is returned
// unplaced, and buildScalePage puts it in the grid.
QSpinBox* Tfrm_printer_set::addPositionBox(const QString& name) {
    auto* box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(0, SettingsDialogValues::kMaxPosition);
    box->setSingleStep(1);
    return box;
}

// Loads once per dialog. The station settings are kept whole so the save can start from them and
// change only what the devices page applies, and the unreadable keys wait for the first show.
void Tfrm_printer_set::FormCreate() {
    const SettingsStore::Loaded loaded = m_store.load();
    showValues(loaded.values);
    m_unreadableKeys = loaded.unreadableKeys;
    m_station = loaded.station;
    m_devicesPage->setDevices(StationDevices::of(m_station));
}

void Tfrm_printer_set::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown) {
        return;
    }
    // Set before anything else, so a later show event neither centres the dialog again nor queues
    // the message a second time.
    m_shown = true;
    centreOnScreen(this);
    if (!m_unreadableKeys.isEmpty()) {
        // Once the dialog is on the screen, so that the message stands over what it explains.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_context.messages->show(
                    SettingsDialogValues::unreadableText(m_store.posFile(), m_unreadableKeys));
            },
            Qt::QueuedConnection);
    }
}

// QDialog would press the default button on Enter. Every other key, Escape included, still reaches
// QDialog, which rejects on Escape.
void Tfrm_printer_set::keyPressEvent(QKeyEvent* event) {
    // Reaches here from the boxes that leave Enter alone; a focused button has taken it already.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The port radio is set before showPortList because setChecked emits no clicked. Both lists take
// their stored entry whatever the type, so switching type later shows the saved port of the other
// one.
void Tfrm_printer_set::showValues(const SettingsDialogValues& v) {
    RzCheckBox1->setChecked(v.printReceipt);
    RzCheckBox2->setChecked(v.displayEnabled);
    RzCheckBox3->setChecked(v.openDrawer);
    RzCheckBox4->setChecked(v.blankLinesForStamp);
    (v.width58 ? RzRadioButton1 : RzRadioButton2)->setChecked(true);
    Edit1->setText(v.title1);
    Edit2->setText(v.title2);
    Edit3->setText(v.footer1);
    Edit4->setText(v.companyName);
    (v.portType == PortType::Parallel ? RadioButton2 : RadioButton1)->setChecked(true);
    showPortList();
    selectEntry(com, v.serialPort);
    selectEntry(lpt, v.parallelPort);
    // Edit11 and Edit12, the first row's pair on the scale page, take prefixStart and
    // prefixLength, and each value passes through its spin box range.
    const std::pair<QSpinBox*, int> positions[] = {
        {Edit5, v.codeFrom},     {Edit6, v.codeTo},        {Edit7, v.amountFrom},
        {Edit8, v.amountTo},     {Edit9, v.priceFrom},     {Edit10, v.priceTo},
        {Edit11, v.prefixStart}, {Edit12, v.prefixLength},
    };
    for (const auto& [box, value] : positions) {
        box->setValue(value);
    }
    Edit13->setText(v.prefixText);
    CheckBox1->setChecked(v.scaleEnabled);
}

// Builds a fresh value set from every control, hidden ones included. Both port names are read
// whatever the chosen type, and a list with nothing selected gives an empty name.
SettingsDialogValues Tfrm_printer_set::shownValues() const {
    SettingsDialogValues v;
    v.printReceipt = RzCheckBox1->isChecked();
    v.displayEnabled = RzCheckBox2->isChecked();
    v.openDrawer = RzCheckBox3->isChecked();
    v.blankLinesForStamp = RzCheckBox4->isChecked();
    v.width58 = RzRadioButton1->isChecked();
    v.title1 = Edit1->text();
    v.title2 = Edit2->text();
    v.footer1 = Edit3->text();
    v.companyName = Edit4->text();
    v.portType = RadioButton2->isChecked() ? PortType::Parallel : PortType::Serial;
    v.parallelPort = lpt->currentText();
    v.serialPort = com->currentText();
    v.codeFrom = Edit5->value();
    v.codeTo = Edit6->value();
    v.amountFrom = Edit7->value();
    v.amountTo = Edit8->value();
    v.priceFrom = Edit9->value();
    v.priceTo = Edit10->value();
    v.prefixStart = Edit11->value();
    v.prefixLength = Edit12->value();
    v.prefixText = Edit13->text();
    v.scaleEnabled = CheckBox1->isChecked();
    return v;
}

void Tfrm_printer_set::RadioButton2Click() {
    showPortList();
}

void Tfrm_printer_set::RadioButton1Click() {
    showPortList();
}

// The list of the chosen port type is shown, the other hidden.
void Tfrm_printer_set::showPortList() {
    // RadioButton2 is the parallel choice, so its state alone decides which list shows; both radio
    // slots only call this.
    const bool parallel = RadioButton2->isChecked();
    lpt->setVisible(parallel);
    com->setVisible(!parallel);
}

// The checks run in order: port, then devices, then save, and any failure returns with the dialog
// open. A missing port brings back page 0 and focuses lpt for parallel or com for serial.
void Tfrm_printer_set::BitBtn1Click() {
    const SettingsDialogValues values = shownValues();
    if (values.portMissing(m_devicesPage->devices())) {
        RzPageControl1->setCurrentIndex(0);
        (values.portType == PortType::Parallel ? lpt : com)->setFocus();
        m_context.messages->show(SettingsDialogValues::noPortText());
        return;
    }
    if (!stationDevicesValid()) {
        return;
    }
    // A copy, so a failed save leaves m_station as loaded and the next OK starts again from it.
    StationSettings station = m_station;
    m_devicesPage->devices().applyTo(station);
    QString error;
    if (!m_store.save(values, station, &error)) {
        m_context.messages->error(error);
        return;
    }
    m_context.messages->show(SettingsDialogValues::restartText());
    // The new settings take effect at the next start: the sale in progress is kept as a held
    // order, and the program ends.
    if (m_holdSale) {
        m_holdSale();
    }
    m_context.program->end();
    accept();
}

// Returns true when the devices page reports no problem. Otherwise it switches to that page,
// focuses the field the problem names, shows its message and returns false, so BitBtn1Click stops
// before saving.
bool Tfrm_printer_set::stationDevicesValid() {
    const auto problem = m_devicesPage->devices().problem();
    if (!problem) {
        return true;
    }
    RzPageControl1->setCurrentWidget(m_devicesPage);
    m_devicesPage->focusField(problem->field);
    m_context.messages->show(problem->message);
    return false;
}

void Tfrm_printer_set::BitBtn2Click() {
    reject();
}
