#pragma once

#include "platform/stationsettings.h"

#include <QByteArray>
#include <QString>

// The customer display line: a serial port opened raw 8N1 at the given speed. Port n is the
// station's COMn device. Failures are silent, as the till never stops for its pole display.
class CustomerDisplay {
public:
    explicit CustomerDisplay(StationSettings station);
    ~CustomerDisplay();
    CustomerDisplay(const CustomerDisplay&) = delete;
    CustomerDisplay& operator=(const CustomerDisplay&) = delete;

    // Opens COM`port` at `speed` baud; false when it cannot be opened.
    bool com_init(int port, int speed);
    // Writes the bytes in order; nothing happens while no port is open.
    void com_send(const QByteArray& bytes);
    // Releases the port.
    void com_rest();

    bool isOpen() const { return m_fd >= 0; }
    // Sends a value and its lamp: the value frame, then the indicator frame.
    void ShowOnCustomerDisplay(const QString& value, const QString& mode);

private:
    StationSettings m_station;
    int m_fd = -1;
    bool m_sendFailed = false;
};
