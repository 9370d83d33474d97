#pragma once

#include <QString>

#include <atomic>
#include <thread>

// A pseudo-terminal standing in for the customer display's serial line, so that the screen
// writes its display frames as it would at the till. A thread reads them away on the other
// side, as the display does; otherwise the line's buffer would fill and block the screen.
class DisplayLine {
public:
    DisplayLine();
    ~DisplayLine();
    DisplayLine(const DisplayLine&) = delete;
    DisplayLine& operator=(const DisplayLine&) = delete;

    bool isOpen() const { return m_master >= 0; }
    // The device the station settings name as COM1.
    const QString& path() const { return m_path; }
    qint64 bytesReceived() const { return m_received.load(); }

private:
    void drain();

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_received{0};
    std::thread m_reader;
};
