#pragma once

#include "platform/stationsettings.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The customer display line: a serial port opened raw 8N1 at the given speed. Port n is the
// station's COMn device. The till never waits for its pole display: the port is non-blocking,
// a frame waits at most kFrameWaitMs for room on the line, and a line that stalls (nobody
// reading, a full buffer) is reported once; frames are then passed over until the line takes
// bytes again. Every other failure is silent.
class CustomerDisplay {
public:
    static constexpr int kFrameWaitMs = 200;
    static constexpr int kReleaseWaitMs = 500;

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
    // Whether the line has stopped taking frames.
    bool stalled() const { return m_stalled; }
    // Sends a value and its lamp: the value frame, then the indicator frame.
    void ShowOnCustomerDisplay(const QString& value, const QString& mode);

    // Who is told, once per run, that the display stopped taking frames (the sale screen's
    // message). Without one the report goes to the program's log.
    void onStall(std::function<void(const QString&)> report) { m_report = std::move(report); }

private:
    void reportStall();

    StationSettings m_station;
    QString m_device;
    int m_fd = -1;
    bool m_stalled = false;
    bool m_reported = false;
    std::function<void(const QString&)> m_report;
    bool m_sendFailed = false;
};
