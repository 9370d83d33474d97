/*
 * Times two start-up spans of the till. One copies the program into the station folder, starts it
 * as a child process and polls its log, read from the size it had before the start, for the line
 * the account-set screen writes. The other builds the account-set screen in this process, with
 * BenchMessages and BenchProgram in its context, clicks its open button, and stops the clock when
 * a zero-interval timer finds the sign-on dialog visible as the modal widget. Both return
 * nanoseconds, or nullopt with an error text, and both close what they opened.
 */
#include "starttimes.h"

#include "benchmessages.h"
#include "benchprogram.h"
#include "platform/appcontext.h"
#include "platform/rotatingfilelog.h"
#include "ui/accountsets/tztao_frm.h"
#include "ui/operators/tfrmuserlogin.h"
#include "ui/sale/tfrm_sell_pos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Upper bound on the wait for the child's log line; once it passes, the run counts as failed.
constexpr qint64 kLimitMs = 20000;
const QByteArray kShownLine = QByteArrayLiteral("account-set screen shown");

QString logFile(const QString& programFolder) {
    return programFolder + QStringLiteral("log/") + QLatin1String(RotatingFileLog::kFileName);
}

// An existing copy is kept as it is, so later runs start whatever binary the station folder
// already holds.
bool copyProgram(const QString& programFolder, QString* error) {
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/frontdesk");
    const QString target = programFolder + QStringLiteral("frontdesk");
    if (QFile::exists(target)) {
        return true;
    }
    if (!QFile::copy(source, target)) {
        *error = QStringLiteral("cannot copy %1 into the station").arg(source);
        return false;
    }
    return true;
}

// A log that does not exist yet has size 0, so the whole file the child then creates gets
// searched.
qint64 logSize(const QString& path) {
    return QFile(path).size();
}

// Whether the log has the line since `from` bytes.
bool logged(const QString& path, qint64 from) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) {
        return false;
    }
    return file.readAll().contains(kShownLine);
}

}  // namespace

std::optional<qint64> StartTimes::programToAccountSets(const QString& programFolder,
                                                       QString* error) {
    if (!copyProgram(programFolder, error)) {
        return std::nullopt;
    }
    const QString log = logFile(programFolder);
    // The offset taken before the start keeps a line left by an earlier run in the same log from
    // ending the wait at once.
    const qint64 before = logSize(log);
    QProcess program;
    program.setProgram(programFolder + QStringLiteral("frontdesk"));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    program.start();
    std::optional<qint64> elapsed;
    // Polls every 200 microseconds until the line appears, the limit passes or the child exits; an
    // early exit leaves elapsed unset.
    while (timer.elapsed() < kLimitMs && program.state() != QProcess::NotRunning) {
        if (logged(log, before)) {
            elapsed = timer.nsecsElapsed();
            break;
        }
        QThread::usleep(200);
    }
    // The child is killed whether or not it reached the screen, then reaped before returning.
    program.kill();
    program.waitForFinished();
    if (!elapsed) {
        *error = QStringLiteral("the program did not log its account-set screen");
    }
    return elapsed;
}

std::optional<qint64> StartTimes::accountSetToSignOn(const AppContext& station, QString* error) {
    BenchMessages messages;
    BenchProgram program;
    // A context of its own that shares only the station and folder of the given one, so the given
    // context's data module is left untouched.
    AppContext context;
    context.messages = &messages;
    context.program = &program;
    context.station = station.station;
    context.programFolder = station.programFolder;

    QElapsedTimer timer;
    std::optional<qint64> elapsed;
    Tfrm_sell_pos* sale = nullptr;
    // With a zero interval the timer fires on each pass of whatever event loop is running,
    // including the modal loops that start inside click(). That lets the clock stop while click()
    // has not yet returned.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* login = qobject_cast<TFrmUserLogin*>(QApplication::activeModalWidget());
        if (!login || !login->isVisible()) {
            return;
        }
        watch.stop();
        // What the dialog posted on showing (its first paint) belongs to it.
        QCoreApplication::processEvents();
        elapsed = timer.nsecsElapsed();
        // From the dialogs' own loops: sign-on abandoned with its close picture, then the
        // sale screen closed, which the program's end would have done.
        QTimer::singleShot(0, login, [login] {
            QTest::mouseClick(login->findChild<QLabel*>(QStringLiteral("Image4")), Qt::LeftButton);
        });
        QTimer::singleShot(0, sale, &QDialog::reject);
    });
    Tztao_frm* selection = nullptr;
    // The opener builds the sale screen on its own stack and runs it modally unless the program
    // has ended. sale points at it only while it exists. Its release action calls back into the
    // selection screen, which is why selection is set right after construction.
    Tztao_frm screen(context, [&selection, &sale](AppContext& opened) {
        Tfrm_sell_pos screen(opened);
        screen.setReleaseData([&selection] { selection->releaseData(); });
        sale = &screen;
        if (!opened.program->ended()) {
            screen.exec();
        }
        sale = nullptr;
    });
    selection = &screen;
    screen.show();
    QCoreApplication::processEvents();
    auto* open = screen.findChild<QPushButton*>(QStringLiteral("RzBitBtn4"));
    watch.start();
    timer.start();
    // click() returns only after the nested modal loops started from it have closed, so by the
    // next line the watch has either fired or the dialog never showed.
    open->click();
    watch.stop();
    if (!elapsed) {
        *error = QStringLiteral("the sign-on dialog did not come up (%1)")
                     .arg(messages.take().join(QStringLiteral("; ")));
    }
    return elapsed;
}
