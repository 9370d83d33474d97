#include "displayline.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

DisplayLine::DisplayLine() {
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    termios tio{};
    ::tcgetattr(m_master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_master, TCSANOW, &tio);
    m_reader = std::thread([this] { drain(); });
}

DisplayLine::~DisplayLine() {
    m_stop = true;
    if (m_reader.joinable()) {
        m_reader.join();
    }
    // Our own slave stays open to the end, so the master never reads a hang-up when the screen
    // lets go of the port.
    if (m_master >= 0) {
        ::close(m_master);
        ::close(m_slave);
    }
}

void DisplayLine::drain() {
    char buffer[4096];
    while (!m_stop) {
        pollfd pfd{m_master, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0) {
            continue;
        }
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got > 0) {
            m_received += got;
        }
    }
}
