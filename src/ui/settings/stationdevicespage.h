#pragma once

#include "settings/stationdevices.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings dialog's page "本机设备": the device file behind each port name and where
// receipts are printed, for this workstation. Each port's box is editable and offers the
// device files this computer has; the receipt printer is the default one, a system printer by
// name, a PDF file, or a receipt printer fed directly: on a device (with the speed of a serial
// line) or on the network (IP address and port).
//
// A further kind of receipt printer gets a row of its own through addPrinterRow(), a case in
// setDevices() and devices(), and its field in focusField().
class StationDevicesPage : public QWidget {
    Q_OBJECT

public:
    explicit StationDevicesPage(QWidget* parent = nullptr);

    void setDevices(const StationDevices& devices);
    StationDevices devices() const;
    // Puts the focus on the field a StationDevices::Problem names.
    void focusField(const QString& field);

private:
    QWidget* buildPortsGroup();
    QWidget* buildPrinterGroup();
    QWidget* buildPdfRow();
    QWidget* buildDeviceRow();
    QWidget* buildNetworkRow();
    QComboBox* addPortBox(QGridLayout* grid, const QString& port, const QStringList& candidates,
                          int row, int column);
    QRadioButton* addPrinterRow(QGridLayout* grid, const QString& name, const QString& caption,
                                StationDevices::PrinterKind kind, QWidget* field);
    void choosePdfFile();
    void updatePrinterFields();

    std::array<QComboBox*, 4> m_lpt{};
    std::array<QComboBox*, 4> m_com{};
    QButtonGroup* m_printerKinds = nullptr;
    QComboBox* m_printerName = nullptr;
    QLineEdit* m_pdfFile = nullptr;
    QPushButton* m_browsePdf = nullptr;
    QComboBox* m_receiptDevice = nullptr;
    QComboBox* m_receiptBaud = nullptr;
    QLineEdit* m_networkAddress = nullptr;
    QLineEdit* m_networkPort = nullptr;
};
