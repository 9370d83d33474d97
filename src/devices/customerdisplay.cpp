#include "devices/customerdisplay.h"

#include "devices/displayframes.h"
#include "devices/serialport.h"
#include "platform/eventlog.h"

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
    m_fd = serialport::openRaw(m_station.com[size_t(port - 1)], speed);
    if (!isOpen()) {
        eventlog::error(QStringLiteral("device"),
                        QStringLiteral("customer display: cannot open COM%1 (%2) at %3 baud")
                            .arg(port)
                            .arg(m_station.com[size_t(port - 1)])
                            .arg(speed));
    }
    m_sendFailed = false;
    return isOpen();
}

void CustomerDisplay::com_send(const QByteArray& bytes) {
    if (!isOpen()) {
        return;
    }
    // A display that stopped listening must not stop the sale: the result is not examined.
    // The frame is left to the line's buffer: waiting for it to go out at 2400 baud would hold
    // the till for tens of milliseconds at every scan.
    // A display that went away would fail every frame: the first failure is logged, and again
    // only after it has taken a frame.
    const bool sent = serialport::writeAll(m_fd, bytes);
    if (!sent && !m_sendFailed) {
        eventlog::error(QStringLiteral("device"),
                        QStringLiteral("customer display: a frame could not be sent"));
    }
    m_sendFailed = !sent;
}

void CustomerDisplay::com_rest() {
    if (isOpen()) {
        serialport::drain(m_fd);
    }
    serialport::close(m_fd);
    m_fd = -1;
}

void CustomerDisplay::ShowOnCustomerDisplay(const QString& value, const QString& mode) {
    if (!displayframes::isMode(mode)) {
        return;
    }
    com_send(displayframes::valueFrame(value));
    com_send(displayframes::indicatorFrame(mode));
}
