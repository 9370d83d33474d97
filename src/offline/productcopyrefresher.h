#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>

class Database;
class QTimer;

// Keeps the local product copy (ProductCopy) fresh while the server answers: a refresh at
// start, then every `every`, after a failure again after `retry`, and whenever refreshNow()
// asks (the till's connection came back: ProductCopy::setServerBackHandler). Every refresh
// runs on a thread of its own with connections of its own (a Qt SQL connection belongs to the
// thread that made it), opened for the refresh and closed after it, so the cashier never
// waits for one; the copy is replaced in one transaction (ProductCopyWriter).
//
//     ProductCopyRefresher refresher(openServer, ProductCopy::fileIn(data.accountSetFolder()));
//     refresher.start();
class ProductCopyRefresher : public QObject {
    Q_OBJECT

public:
    // Opens a connection to the server (on the refresher's thread); null with `error` set
    // when it cannot. The booking worker's opener serves.
    using Opener = std::function<std::unique_ptr<Database>(QString* error)>;

    static constexpr std::chrono::milliseconds kEvery{5 * 60 * 1000};
    static constexpr std::chrono::milliseconds kRetry{30 * 1000};

    ProductCopyRefresher(Opener openServer, QString copyFile, QObject* parent = nullptr);
    // Stops a refresh under way at its next page (the copy stays as it was) and ends the
    // thread.
    ~ProductCopyRefresher() override;

    // Starts the thread with a refresh at once.
    void start(std::chrono::milliseconds every = kEvery, std::chrono::milliseconds retry = kRetry);
    // A refresh as soon as the thread is free; from any thread. Asks made while one waits
    // count once.
    void refreshNow();
    // The cashier is scanning: a refresh under way waits before its next page until the till
    // has been quiet for kQuiet (at most kLongestWait a page), so that its reads do not slow
    // the till's own look-ups on the server and the line. From any thread.
    void noteActivity();

    static constexpr std::chrono::milliseconds kQuiet{300};
    static constexpr std::chrono::milliseconds kLongestWait{2000};

Q_SIGNALS:
    // Emitted from the refresher's thread: a connection to an object of another thread is
    // queued to it.
    void refreshed(const QDateTime& readAt);
    void refreshFailed(const QString& reason);

private:
    // On the refresher's thread.
    void runRefresh();
    bool refreshOnce();
    void giveWayToCashier() const;

    Opener m_openServer;
    QString m_copyFile;
    std::chrono::milliseconds m_every = kEvery;
    std::chrono::milliseconds m_retry = kRetry;
    QThread m_thread;
    // Lives on m_thread: the next refresh's timer and the context of the calls queued there.
    QTimer* m_timer = nullptr;
    bool m_started = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_asked{false};
    // When noteActivity() was last called, in steady-clock milliseconds.
    std::atomic<qint64> m_lastActivity{std::numeric_limits<qint64>::min() / 2};
    // On the refresher's thread: the failure last written to the log.
    QString m_lastFailure;
};
