/*
 * Builds the workstation's device settings page and moves StationDevices values in and out of it.
 * setDevices() fills every field and ticks the radio button for the printer kind, and devices()
 * reads all the fields back. Each radio button's id in m_printerKinds is its PrinterKind value, so
 * casting checkedId() back gives the same kind in devices() and in updatePrinterFields(). Only the
 * fields of the ticked kind are enabled, and the other fields keep their text while disabled.
 */
#include "ui/settings/stationdevicespage.h"

#include "ui/platform/textcolour.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString portName(const char* kind, size_t index) {
    // The index is zero-based and the name is one-based: ("LPT", 0) gives "LPT1".
    return QLatin1String(kind) + QString::number(index + 1);
}

// A box offering `entries` that takes any text typed into it as well.
QComboBox* editableList(const QString& name, const QStringList& entries) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
    // Typed text becomes the current text but is never added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(entries);
    return box;
}

// One cell of the printer grid: a wide field, then a caption and a narrow field in a column of
// their own at the right end (the serial line's speed, the network port).
QWidget* rowOf(QWidget* wide, const QString& caption, QWidget* narrow) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both captions, "串口速率：" and "端口：", get the width of the longer one, so the narrow fields in
    // the two rows line up.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("串口速率：")));
    // The narrow field is as wide as "1152000" plus two line heights, and it is the same for the
    // baud list and the port box.
    narrow->setFixedWidth(narrow->fontMetrics().horizontalAdvance(QStringLiteral("1152000")) +
                          narrow->fontMetrics().height() * 2);
    layout->addWidget(wide, 1);
    layout->addWidget(label);
    layout->addWidget(narrow);
    return row;
}

}  // namespace

StationDevicesPage::StationDevicesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StationDevices"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildPortsGroup());
    layout->addWidget(buildPrinterGroup());
    auto* note = new QLabel(QStringLiteral(
        "以上设置属于本机，对本机的所有账套有效，保存在程序文件夹的 station.ini 中。"));
    note->setWordWrap(true);
    setTextColour(note, Qt::gray);
    layout->addWidget(note);
    layout->addStretch();
}

QWidget* StationDevicesPage::buildPortsGroup() {
    auto* group = new QGroupBox(QStringLiteral("端口对应的设备"));
    group->setObjectName(QStringLiteral("PortDevices"));
    auto* grid = new QGridLayout(group);
    const QStringList parallel = StationDevices::parallelCandidates();
    const QStringList serial = StationDevices::serialCandidates();
    // There are four ports of each kind. Port i goes on row i, with LPT in columns 0–1 and COM in
    // columns 2–3, and the columns holding the boxes take the extra width.
    for (size_t i = 0; i < m_lpt.size(); ++i) {
        m_lpt[i] = addPortBox(grid, portName("LPT", i), parallel, int(i), 0);
        m_com[i] = addPortBox(grid, portName("COM", i), serial, int(i), 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

QComboBox* StationDevicesPage::addPortBox(QGridLayout* grid, const QString& port,
                                          const QStringList& candidates, int row, int column) {
    // The port name, for example "COM2", is both the box's object name and its caption, so
    // focusField("COM2") finds the box.
    QComboBox* box = editableList(port, candidates);
    box->setToolTip(QStringLiteral("%1 所对应的设备文件，可选择或输入").arg(port));
    grid->addWidget(new QLabel(port + QStringLiteral("：")), row, column);
    grid->addWidget(box, row, column + 1);
    return box;
}

QWidget* StationDevicesPage::buildPrinterGroup() {
    auto* group = new QGroupBox(QStringLiteral("小票打印机"));
    group->setObjectName(QStringLiteral("ReceiptPrinter"));
    auto* grid = new QGridLayout(group);
    // The group belongs to the page and keeps only one kind ticked at a time.
    m_printerKinds = new QButtonGroup(this);

    m_printerName =
        editableList(QStringLiteral("printerName"), QPrinterInfo::availablePrinterNames());

    addPrinterRow(grid, QStringLiteral("defaultPrinter"), QStringLiteral("系统默认打印机(&Y)"),
                  StationDevices::PrinterKind::Default, nullptr);
    addPrinterRow(grid, QStringLiteral("namedPrinter"), QStringLiteral("指定打印机(&N)："),
                  StationDevices::PrinterKind::Named, m_printerName);
    addPrinterRow(grid, QStringLiteral("pdfPrinter"), QStringLiteral("打印到 PDF 文件(&F)："),
                  StationDevices::PrinterKind::PdfFile, buildPdfRow());
    addPrinterRow(grid, QStringLiteral("devicePrinter"), QStringLiteral("小票打印机设备(&V)："),
                  StationDevices::PrinterKind::Device, buildDeviceRow());
    addPrinterRow(grid, QStringLiteral("networkPrinter"), QStringLiteral("网络小票打印机(&T)："),
                  StationDevices::PrinterKind::Network, buildNetworkRow());
    grid->setColumnStretch(1, 1);
    // When the kind changes, the signal fires for the button turned off and for the one turned on.
    // Each call reads checkedId(), so the fields end up matching the ticked kind.
    connect(m_printerKinds, &QButtonGroup::idToggled, this,
            &StationDevicesPage::updatePrinterFields);
    return group;
}

QWidget* StationDevicesPage::buildPdfRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pdfFile = new QLineEdit;
    m_pdfFile->setObjectName(QStringLiteral("pdfFile"));
    m_pdfFile->setPlaceholderText(QStringLiteral("/home/收银/小票.pdf"));
    m_browsePdf = new QPushButton(QStringLiteral("浏览(&B)..."));
    m_browsePdf->setObjectName(QStringLiteral("browsePdf"));
    // With autoDefault off, Enter in the dialog does not press Browse.
    m_browsePdf->setAutoDefault(false);
    layout->addWidget(m_pdfFile, 1);
    layout->addWidget(m_browsePdf);
    connect(m_browsePdf, &QPushButton::clicked, this, &StationDevicesPage::choosePdfFile);
    return row;
}

QWidget* StationDevicesPage::buildDeviceRow() {
    m_receiptDevice =
        editableList(QStringLiteral("receiptDevice"), StationDevices::receiptPrinterCandidates());
    m_receiptDevice->lineEdit()->setPlaceholderText(QStringLiteral("/dev/usb/lp0"));
    m_receiptDevice->setToolTip(
        QStringLiteral("小票打印机所在的设备文件：USB 打印机如 /dev/usb/lp0，并口如 /dev/lp0，"
                       "串口如 /dev/ttyS0、/dev/ttyUSB0"));
    // Room for the longer device paths (/dev/serial/by-id/...) without scrolling at once.
    m_receiptDevice->setMinimumWidth(
        m_receiptDevice->fontMetrics().horizontalAdvance(QStringLiteral("/dev/ttyUSB0")) * 2);
    // The speed list is not editable, so only the listed rates can be chosen.
    m_receiptBaud = new QComboBox;
    m_receiptBaud->setObjectName(QStringLiteral("receiptBaud"));
    m_receiptBaud->addItems(StationDevices::baudRates());
    m_receiptBaud->setToolTip(QStringLiteral("串口小票打印机的速率，须与打印机的设置相同"));
    return rowOf(m_receiptDevice, QStringLiteral("串口速率："), m_receiptBaud);
}

QWidget* StationDevicesPage::buildNetworkRow() {
    m_networkAddress = new QLineEdit;
    m_networkAddress->setObjectName(QStringLiteral("networkAddress"));
    m_networkAddress->setPlaceholderText(QStringLiteral("192.168.1.100"));
    m_networkAddress->setToolTip(QStringLiteral("网络小票打印机的 IP 地址"));
    m_networkPort = new QLineEdit;
    m_networkPort->setObjectName(QStringLiteral("networkPort"));
    m_networkPort->setPlaceholderText(QStringLiteral("9100"));
    m_networkPort->setToolTip(QStringLiteral("打印机接收小票的端口，不填为 9100"));
    // Five characters are enough for ports up to 65535. The value itself is not checked here.
    m_networkPort->setMaxLength(5);
    return rowOf(m_networkAddress, QStringLiteral("端口："), m_networkPort);
}

QRadioButton* StationDevicesPage::addPrinterRow(QGridLayout* grid, const QString& name,
                                                const QString& caption,
                                                StationDevices::PrinterKind kind, QWidget* field) {
    auto* choice = new QRadioButton(caption);
    choice->setObjectName(name);
    // Each call appends a new row below the ones already in the grid, so the rows appear in the
    // order of the calls.
    const int row = grid->rowCount();
    grid->addWidget(choice, row, 0);
    if (field) {
        grid->addWidget(field, row, 1);
    }
    m_printerKinds->addButton(choice, int(kind));
    return choice;
}

void StationDevicesPage::updatePrinterFields() {
    // For example, Network enables only the address and the port and disables the rest, including
    // the PDF browse button.
    const auto kind = StationDevices::PrinterKind(m_printerKinds->checkedId());
    m_printerName->setEnabled(kind == StationDevices::PrinterKind::Named);
    m_pdfFile->setEnabled(kind == StationDevices::PrinterKind::PdfFile);
    m_browsePdf->setEnabled(kind == StationDevices::PrinterKind::PdfFile);
    m_receiptDevice->setEnabled(kind == StationDevices::PrinterKind::Device);
    m_receiptBaud->setEnabled(kind == StationDevices::PrinterKind::Device);
    m_networkAddress->setEnabled(kind == StationDevices::PrinterKind::Network);
    m_networkPort->setEnabled(kind == StationDevices::PrinterKind::Network);
}

void StationDevicesPage::choosePdfFile() {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("小票打印到 PDF 文件"), m_pdfFile->text(),
                                     QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty()) {
        m_pdfFile->setText(file);
    }
}

void StationDevicesPage::setDevices(const StationDevices& devices) {
    for (size_t i = 0; i < m_lpt.size(); ++i) {
        // Editable boxes show a stored device even when it is not one of the offered entries.
        m_lpt[i]->setCurrentText(devices.lpt[i]);
        m_com[i]->setCurrentText(devices.com[i]);
    }
    m_printerName->setCurrentText(devices.printerName);
    m_pdfFile->setText(devices.pdfFile);
    m_receiptDevice->setCurrentText(devices.receiptDevice);
    // A speed the line cannot run at shows none, to be chosen before saving.
    m_receiptBaud->setCurrentIndex(m_receiptBaud->findText(devices.receiptBaud.trimmed()));
    m_networkAddress->setText(devices.networkAddress);
    m_networkPort->setText(devices.networkPort);
    m_printerKinds->button(int(devices.printerKind))->setChecked(true);
    // The explicit call covers a kind whose button was already ticked, because setChecked(true) on
    // that button emits no toggle.
    updatePrinterFields();
}

// Reads each field back as it stands, without checks. The speed is empty when no entry is chosen.
StationDevices StationDevicesPage::devices() const {
    StationDevices devices;
    for (size_t i = 0; i < m_lpt.size(); ++i) {
        devices.lpt[i] = m_lpt[i]->currentText();
        devices.com[i] = m_com[i]->currentText();
    }
    devices.printerKind = StationDevices::PrinterKind(m_printerKinds->checkedId());
    devices.printerName = m_printerName->currentText();
    devices.pdfFile = m_pdfFile->text();
    devices.receiptDevice = m_receiptDevice->currentText();
    devices.receiptBaud = m_receiptBaud->currentText();
    devices.networkAddress = m_networkAddress->text();
    devices.networkPort = m_networkPort->text();
    return devices;
}

void StationDevicesPage::focusField(const QString& field) {
    // The lookup is by object name, for example "pdfFile", "networkPort" or "LPT1". A name that
    // matches no field does nothing.
    if (auto* widget = findChild<QWidget*>(field)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}
