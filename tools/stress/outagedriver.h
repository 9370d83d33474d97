#pragma once

#include "outage.h"

#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>

#include <functional>
#include <memory>

// The windows of a stress run in which the tills lose the server. Each begins when the sales
// the tills have logged reach a mark drawn at random in the first half of the run (and at
// least one sale after the window before it), and lasts 0.5 to 10 s, drawn at random too.
// Every window begun is ended, the last one at the latest by finish() or the destructor.
class OutageDriver {
public:
    using Say = std::function<void(const QString&)>;

    OutageDriver(std::unique_ptr<Outage> outage, int windows, int totalSales, quint32 seed,
                 Say say);
    ~OutageDriver();
    OutageDriver(const OutageDriver&) = delete;
    OutageDriver& operator=(const OutageDriver&) = delete;

    // Begins the next window when its mark is reached, ends the open one when its time is up;
    // false with `error` when the server could not be taken away or brought back.
    bool step(int salesLogged, QString* error);
    // Ends the open window now.
    bool finish(QString* error);
    int windowsDone() const { return m_done; }
    int windowsPlanned() const { return m_planned; }

private:
    bool begin(int salesLogged, QString* error);

    std::unique_ptr<Outage> m_outage;
    QRandomGenerator m_random;
    Say m_say;
    QList<int> m_marks;
    int m_planned = 0;
    int m_done = 0;
    bool m_open = false;
    int m_loggedAtLastEnd = -1;
    qint64 m_lengthMs = 0;
    QElapsedTimer m_since;
};
