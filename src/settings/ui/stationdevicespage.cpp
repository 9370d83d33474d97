/*
 * Edits a StationDevices on a settings page. Eight editable combo boxes give the device file for
 * LPT1..LPT4 and COM1..COM4, and a radio group chooses where receipts print, beside a printer-name
 * box and a PDF file row. setDevices fills the widgets and syncs which fields are enabled, and
 * devices() reads them back. Each widget's object name is a field name that
 * StationDevices::Problem reports, so focusField can move focus to the box a problem names.
 */
#include "settings/ui/stationdevicespage.h"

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

// Turns a zero-based index into the one-based port name: ("COM", 2) gives "COM3".
QString portName(const char* kind, size_t index) {
    return QLatin1String(kind) + QString::number(index + 1);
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
    note->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(note);
    layout->addStretch();
}

// LPT boxes go in columns 0 and 1 and COM boxes in 2 and 3, one port of each per row; the loop
// walks m_lpt's size and indexes m_com with the same i. Stretch goes to the box columns only, so
// the labels keep their width.
QWidget* StationDevicesPage::buildPortsGroup() {
    auto* group = new QGroupBox(QStringLiteral("端口对应的设备"));
    group->setObjectName(QStringLiteral("PortDevices"));
    auto* grid = new QGridLayout(group);
    const QStringList parallel = StationDevices::parallelCandidates();
    const QStringList serial = StationDevices::serialCandidates();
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
    auto* box = new QComboBox;
    box->setObjectName(port);
    // Editable with NoInsert: a typed path becomes the current text, which devices() reads back,
    // without being added to the list of candidates.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(candidates);
    box->setToolTip(QStringLiteral("%1 所对应的设备文件，可选择或输入").arg(port));
    grid->addWidget(new QLabel(port + QStringLiteral("：")), row, column);
    grid->addWidget(box, row, column + 1);
    return box;
}

QWidget* StationDevicesPage::buildPrinterGroup() {
    auto* group = new QGroupBox(QStringLiteral("小票打印机"));
    group->setObjectName(QStringLiteral("ReceiptPrinter"));
    auto* grid = new QGridLayout(group);
    // Button ids are the PrinterKind values, so checkedId() converts straight back to a kind in
    // updatePrinterFields and devices(), and setDevices finds a button by its kind.
    m_printerKinds = new QButtonGroup(this);

    m_printerName = new QComboBox;
    m_printerName->setObjectName(QStringLiteral("printerName"));
    m_printerName->setEditable(true);
    m_printerName->setInsertPolicy(QComboBox::NoInsert);
    m_printerName->addItems(QPrinterInfo::availablePrinterNames());

    auto* pdfRow = new QWidget;
    auto* pdfLayout = new QHBoxLayout(pdfRow);
    pdfLayout->setContentsMargins(0, 0, 0, 0);
    m_pdfFile = new QLineEdit;
    m_pdfFile->setObjectName(QStringLiteral("pdfFile"));
    m_pdfFile->setPlaceholderText(QStringLiteral("/home/收银/小票.pdf"));
    m_browsePdf = new QPushButton(QStringLiteral("浏览..."));
    m_browsePdf->setObjectName(QStringLiteral("browsePdf"));
    m_browsePdf->setAutoDefault(false);
    pdfLayout->addWidget(m_pdfFile, 1);
    pdfLayout->addWidget(m_browsePdf);
    connect(m_browsePdf, &QPushButton::clicked, this, &StationDevicesPage::choosePdfFile);

    addPrinterRow(grid, QStringLiteral("defaultPrinter"), QStringLiteral("系统默认打印机"),
                  StationDevices::PrinterKind::Default, nullptr);
    addPrinterRow(grid, QStringLiteral("namedPrinter"), QStringLiteral("指定打印机："),
                  StationDevices::PrinterKind::Named, m_printerName);
    addPrinterRow(grid, QStringLiteral("pdfPrinter"), QStringLiteral("打印到 PDF 文件："),
                  StationDevices::PrinterKind::PdfFile, pdfRow);
    grid->setColumnStretch(1, 1);
    connect(m_printerKinds, &QButtonGroup::idToggled, this,
            &StationDevicesPage::updatePrinterFields);
    return group;
}

QRadioButton* StationDevicesPage::addPrinterRow(QGridLayout* grid, const QString& name,
                                                const QString& caption,
                                                StationDevices::PrinterKind kind, QWidget* field) {
    auto* choice = new QRadioButton(caption);
    choice->setObjectName(name);
    // rowCount() gives a row below all used ones, so rows appear in the order addPrinterRow is
    // called; the Default row has no field beside it.
    const int row = grid->rowCount();
    grid->addWidget(choice, row, 0);
    if (field) {
        grid->addWidget(field, row, 1);
    }
    m_printerKinds->addButton(choice, int(kind));
    return choice;
}

void StationDevicesPage::updatePrinterFields() {
    // With no button checked, checkedId() is -1, which matches no kind, so all three fields are
    // disabled; Default enables none of them either.
    const auto kind = StationDevices::PrinterKind(m_printerKinds->checkedId());
    m_printerName->setEnabled(kind == StationDevices::PrinterKind::Named);
    m_pdfFile->setEnabled(kind == StationDevices::PrinterKind::PdfFile);
    m_browsePdf->setEnabled(kind == StationDevices::PrinterKind::PdfFile);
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
        m_lpt[i]->setCurrentText(devices.lpt[i]);
        m_com[i]->setCurrentText(devices.com[i]);
    }
    m_printerName->setCurrentText(devices.printerName);
    m_pdfFile->setText(devices.pdfFile);
    m_printerKinds->button(int(devices.printerKind))->setChecked(true);
    // Called directly because checking a button that is already checked emits no idToggled, and
    // the enabled fields would then be out of step with the kind.
    updatePrinterFields();
}

StationDevices StationDevicesPage::devices() const {
    // Starts from a default-constructed StationDevices: only the ports, kind, printer name and PDF
    // file come from the widgets, and the other fields keep their defaults.
    StationDevices devices;
    for (size_t i = 0; i < m_lpt.size(); ++i) {
        devices.lpt[i] = m_lpt[i]->currentText();
        devices.com[i] = m_com[i]->currentText();
    }
    devices.printerKind = StationDevices::PrinterKind(m_printerKinds->checkedId());
    devices.printerName = m_printerName->currentText();
    devices.pdfFile = m_pdfFile->text();
    return devices;
}

void StationDevicesPage::focusField(const QString& field) {
    // Finds the widget whose object name equals the field, such as "COM2" or "pdfFile"; a name
    // with no widget on this page does nothing.
    if (auto* widget = findChild<QWidget*>(field)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}
