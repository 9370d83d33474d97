#include "devices/customerdisplay.h"

#include "devices/displayframes.h"
#include "devices/serialport.h"
#include "platform/eventlog.h"

#include <QtGlobal>

#include <utility>

CustomerDisplay::CustomerDisplay(StationSettings station) : m_station(std::move(station)) {}

CustomerDisplay::~CustomerDisplay() {
    com_rest();
}

bool CustomerDisplay::com_init(int port, int speed) {
    // One display line at a time: a second init moves to the new port.
    com_rest();
    if (port < 1 || port > int(m_station.com.size())) {
        return false;
    }
    m_device = m_station.com[size_t(port - 1)];
    m_fd = serialport::openRaw(m_device, speed);
    if (!isOpen()) {
        eventlog::error(QStringLiteral("device"),
                        QStringLiteral("customer display: cannot open COM%1 (%2) at %3 baud")
                            .arg(port)
                            .arg(m_device)
                            .arg(speed));
    }
    m_stalled = false;
    m_sendFailed = false;
    return isOpen();
}

// The frame goes to the line's buffer: waiting for it to go out at 2400 baud would hold the
// till for tens of milliseconds at every scan. A stalled line is left alone until it takes
// bytes again, so that no scan waits for it twice.
void CustomerDisplay::com_send(const QByteArray& bytes) {
    if (!isOpen()) {
        return;
    }
    if (m_stalled) {
        if (!serialport::hasRoom(m_fd)) {
            return;
        }
        m_stalled = false;
    }
    const auto result = serialport::writeWithin(m_fd, bytes, kFrameWaitMs);
    if (result == serialport::WriteResult::Stalled) {
        m_stalled = true;
        reportStall();
    }
    // A display that went away would fail every frame: the first failure is logged, and again
    // only after it has taken a frame.
    const bool failed = result == serialport::WriteResult::Failed;
    if (failed && !m_sendFailed) {
        eventlog::error(QStringLiteral("device"),
                        QStringLiteral("customer display: a frame could not be sent"));
    }
    m_sendFailed = failed;
}

void CustomerDisplay::com_rest() {
    if (isOpen() && !m_stalled) {
        serialport::drain(m_fd, kReleaseWaitMs);
    }
    serialport::close(m_fd);
    m_fd = -1;
    m_stalled = false;
}

void CustomerDisplay::reportStall() {
    if (m_reported) {
        return;
    }
    m_reported = true;
    const QString text =
        QStringLiteral("顾客显示屏（%1）没有响应，暂停向它发送。收银照常进行。").arg(m_device);
    eventlog::error(
        QStringLiteral("device"),
        QStringLiteral("customer display %1: the line stopped taking frames").arg(m_device));
    if (m_report) {
        m_report(text);
    } else {
        qWarning("%s", qPrintable(text));
    }
}

void CustomerDisplay::ShowOnCustomerDisplay(const QString& value, const QString& mode) {
    if (!displayframes::isMode(mode)) {
        return;
    }
    com_send(displayframes::valueFrame(value));
    com_send(displayframes::indicatorFrame(mode));
}
