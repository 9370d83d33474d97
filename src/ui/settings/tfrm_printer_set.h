#pragma once

#include "settings/settingsdialogvalues.h"
#include "settings/settingsstore.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class StationDevicesPage;
struct AppContext;

// "打印设置": the front-desk settings of the account set (posset.ini) and the devices of this
// workstation (station.ini). "确定" saves both whole, says that the till must be restarted,
// holds the sale in progress through `holdSale` (the sale screen's hold) and ends the program;
// a save that fails says why and changes nothing else. "取 消" and Escape close it unsaved.
// Enter moves to the next control: it never saves unless a button has the focus.
class Tfrm_printer_set : public QDialog {
    Q_OBJECT

public:
    Tfrm_printer_set(AppContext& context, std::function<void()> holdSale,
                     QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    QWidget* buildPrintingPage();
    QWidget* buildPortGroup();
    QWidget* buildScalePage();
    QSpinBox* addPositionBox(const QString& name);

    void FormCreate();
    void showValues(const SettingsDialogValues& values);
    SettingsDialogValues shownValues() const;
    void RadioButton2Click();
    void RadioButton1Click();
    void showPortList();
    void BitBtn1Click();
    void BitBtn2Click();
    bool stationDevicesValid();

    AppContext& m_context;
    std::function<void()> m_holdSale;
    SettingsStore m_store;
    StationSettings m_station;
    QStringList m_unreadableKeys;
    bool m_shown = false;

    QCheckBox* RzCheckBox1 = nullptr;
    QCheckBox* RzCheckBox3 = nullptr;
    QCheckBox* RzCheckBox2 = nullptr;
    QCheckBox* RzCheckBox4 = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QRadioButton* RzRadioButton1 = nullptr;
    QRadioButton* RzRadioButton2 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QComboBox* lpt = nullptr;
    QComboBox* com = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QSpinBox* Edit11 = nullptr;
    QSpinBox* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QSpinBox* Edit5 = nullptr;
    QSpinBox* Edit6 = nullptr;
    QSpinBox* Edit7 = nullptr;
    QSpinBox* Edit8 = nullptr;
    QSpinBox* Edit9 = nullptr;
    QSpinBox* Edit10 = nullptr;
    StationDevicesPage* m_devicesPage = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
