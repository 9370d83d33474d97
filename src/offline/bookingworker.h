#pragma once

#include "documents/documentstation.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class Database;
class QThread;

// Books the journal's waiting sales on the server from a thread of its own, with connections
// of its own to the server and to the journal (a connection belongs to the thread that opened
// it), so the cashier never waits for the network. It books at once when told a sale was
// recorded, tries again every few seconds while the server cannot take a sale, and otherwise
// asks the server every few seconds whether it still answers, so the till knows when it is
// offline. What it finds is reported by stateChanged(), emitted on its own thread.
class BookingWorker : public QObject {
    Q_OBJECT

public:
    using Opener = std::function<std::unique_ptr<Database>(QString* error)>;

    struct Timing {
        int retryMs = 2000;  // after a failed try, before the next
        int probeMs = 5000;  // while nothing waits, between two questions to the server
    };

    BookingWorker(Opener openServer, QString journalFile, DocumentStation station, Timing timing,
                  QObject* parent = nullptr);
    BookingWorker(Opener openServer, QString journalFile, DocumentStation station,
                  QObject* parent = nullptr)
        : BookingWorker(std::move(openServer), std::move(journalFile), std::move(station), Timing(),
                        parent) {}
    ~BookingWorker() override;

    void start();
    // A sale was recorded: book it now rather than at the next round.
    void wake();
    // Finishes the booking under way and ends the thread.
    void stop();

Q_SIGNALS:
    // Whether the server answered the last time it was asked, how many sales wait and how
    // many are set aside, and why the server did not answer.
    void stateChanged(bool online, int waiting, int setAside, const QString& why);

private:
    void run();
    bool waitFor(int ms);

    Opener m_openServer;
    QString m_journalFile;
    DocumentStation m_station;
    Timing m_timing;
    QThread* m_thread = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
    bool m_stopping = false;
};
