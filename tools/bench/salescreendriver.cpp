/*
 * Drives the sale screen with simulated keys, as a cashier would, and measures how long a scan or
 * a checkout takes until the screen shows its effect. open creates the screen, finds its code box
 * and total field, and signs on by answering the login dialog from zero-delay timers; every other
 * call relies on open having succeeded. scan and checkout time from the key press until a
 * condition read from the screen's lines and total holds, and return nullopt when it does not hold
 * within their limit. An optional PaintCounter is switched on only around the measured span of a
 * scan.
 */
#include "salescreendriver.h"

#include "paintcounter.h"
#include "platform/appcontext.h"
#include "platform/program.h"
#include "salemodel/salelines.h"
#include "ui/documents/tfrm_xjshouk.h"
#include "ui/operators/tfrmuserlogin.h"
#include "ui/sale/tfrm_sell_pos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Past these limits a call returns nullopt instead of a time.
constexpr qint64 kScanLimitMs = 5000;
constexpr qint64 kCheckoutLimitMs = 60000;
// Each try is one pass of the event loop, so sign-on gives up after 500 passes without the dialog.
constexpr int kSignOnTries = 500;

// Signs on as the cashier does once the dialog is up: the operator number, Enter, Enter.
void answerSignOn(int triesLeft) {
    // Posted rather than run now, so it runs from the event loop once the login dialog is up and
    // modal; if the dialog is not up yet, it posts itself again with one try fewer.
    QTimer::singleShot(0, qApp, [triesLeft] {
        auto* login = qobject_cast<TFrmUserLogin*>(QApplication::activeModalWidget());
        if (!login) {
            if (triesLeft > 0) {
                answerSignOn(triesLeft - 1);
            }
            return;
        }
        // Types operator number 888 and Enter in the combo's line edit, then Enter in Edit3 to
        // confirm.
        QLineEdit* number = login->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->lineEdit();
        QTest::keyClicks(number, QStringLiteral("888"));
        QTest::keyClick(number, Qt::Key_Return);
        QTest::keyClick(login->findChild<QLineEdit*>(QStringLiteral("Edit3")), Qt::Key_Return);
    });
}

}  // namespace

SaleScreenDriver::SaleScreenDriver(AppContext& context) : m_context(context) {
    // Polls for the settlement dialog inside its own event loop, as a cashier looks up.
    m_settlementWatch.setInterval(0);
    // A zero interval fires on every pass of whichever event loop is running, including the
    // settlement dialog's own.
    connect(&m_settlementWatch, &QTimer::timeout, this, &SaleScreenDriver::answerSettlement);
}

SaleScreenDriver::~SaleScreenDriver() = default;

bool SaleScreenDriver::open(QString* error) {
    m_screen = std::make_unique<Tfrm_sell_pos>(m_context);
    m_codeBox = m_screen->findChild<QLineEdit*>(QStringLiteral("Txminput"));
    m_total = m_screen->findChild<QLineEdit*>(QStringLiteral("txtedit"));
    return signOn(error);
}

bool SaleScreenDriver::signOn(QString* error) {
    answerSignOn(kSignOnTries);
    m_screen->show();
    // Sign-on has run or failed by the time this returns; started() and ended() tell which.
    QCoreApplication::processEvents();
    if (!m_screen->started() || m_context.program->ended()) {
        *error = QStringLiteral("the sale screen did not start (sign-on or start checks)");
        return false;
    }
    if (!activate()) {
        *error = QStringLiteral("the sale screen never became the active window");
        return false;
    }
    return true;
}

bool SaleScreenDriver::activate() {
    m_screen->activateWindow();
    // False when the window has not become active within QTest's default wait.
    return QTest::qWaitForWindowActive(m_screen.get());
}

void SaleScreenDriver::waitUntil(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer limit;
    limit.start();
    // Once at least: what the key left posted (the grid's Enter keys, repaints) belongs to it.
    do {
        // Do-while, so events are processed once even when done() already holds.
        QCoreApplication::processEvents();
    } while (!done() && limit.elapsed() < limitMs);
}

// Delivers only the posted key events (the grid's queued Enter keys), leaving repaints posted.
void SaleScreenDriver::deliverKeysUntil(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer limit;
    limit.start();
    do {
        // Sends only posted KeyPress events, for every receiver, so the measured span ends before
        // repainting; this gives the figure taken before the repaint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::KeyPress);
    } while (!done() && limit.elapsed() < limitMs);
}

std::optional<qint64> SaleScreenDriver::scan(const QString& barcode, ScanEnd end) {
    m_codeBox->setFocus();
    QTest::keyClicks(m_codeBox, barcode);
    // The typed text is shown before Enter, as it is when a scanner types it.
    QCoreApplication::processEvents();
    const int rowsBefore = lineCount();
    const QString totalBefore = totalText();
    // Both must change: a new line shown before the total is updated does not end the scan.
    const auto filled = [&] { return lineCount() > rowsBefore && totalText() != totalBefore; };
    if (m_paints) {
        m_paints->setCounting(true);
    }
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(m_codeBox, Qt::Key_Return);
    if (end == ScanEnd::Shown) {
        waitUntil(filled, kScanLimitMs);
    } else {
        deliverKeysUntil(filled, kScanLimitMs);
    }
    const qint64 elapsed = timer.nsecsElapsed();
    if (m_paints) {
        m_paints->setCounting(false);
    }
    // After the clock stops, whatever is still posted, such as repaints in the keys-only mode, is
    // delivered so the next scan starts from a settled screen.
    QCoreApplication::processEvents();
    return filled() ? std::optional(elapsed) : std::nullopt;
}

void SaleScreenDriver::answerSettlement() {
    // Ticks that find no dialog leave the timer running, so it keeps polling.
    auto* dialog = qobject_cast<Tfrm_xjshouk*>(QApplication::activeModalWidget());
    if (!dialog) {
        return;
    }
    // Stopped first so that no tick fires again while the keys below are being delivered.
    m_settlementWatch.stop();
    auto* paid = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    // The amount due, read from the label Edit1, is typed into Edit2 as the exact amount paid.
    const QString due = dialog->findChild<QLabel*>(QStringLiteral("Edit1"))->text().trimmed();
    QTest::keyClicks(paid, due);
    QTest::keyClick(paid, Qt::Key_Return);
    // A SettledFlag other than 1 gets the dialog rejected, which ends its loop, and checkout then
    // returns nullopt.
    m_settled = dialog->SettledFlag == 1;
    if (!m_settled) {
        dialog->reject();
    }
}

std::optional<qint64> SaleScreenDriver::checkout() {
    m_settled = false;
    m_codeBox->setFocus();
    const auto nextDocument = [&] {
        // A new document shows one line with a blank code.
        return lineCount() == 1 && m_screen->lines().line(1).code.trimmed().isEmpty();
    };
    QElapsedTimer timer;
    timer.start();
    // Started before F8 because the key press does not return until the dialog's loop has ended.
    m_settlementWatch.start();
    // The settlement dialog runs its own loop inside this key, and is answered there.
    QTest::keyClick(m_codeBox, Qt::Key_F8);
    // Stopped here too, for the case where no dialog ever appeared.
    m_settlementWatch.stop();
    if (!m_settled) {
        return std::nullopt;
    }
    // The measured time includes answering the dialog as well as the wait for the new document.
    waitUntil(nextDocument, kCheckoutLimitMs);
    const qint64 elapsed = timer.nsecsElapsed();
    return nextDocument() ? std::optional(elapsed) : std::nullopt;
}

void SaleScreenDriver::clearSale() {
    m_codeBox->setFocus();
    // The key goes to the code box; what F2 does is up to the screen.
    QTest::keyClick(m_codeBox, Qt::Key_F2);
    QCoreApplication::processEvents();
}

void SaleScreenDriver::typeCommand(const QString& command) {
    m_codeBox->setFocus();
    QTest::keyClicks(m_codeBox, command);
    QTest::keyClick(m_codeBox, Qt::Key_Return);
    QCoreApplication::processEvents();
}

bool SaleScreenDriver::memberShown() const {
    return m_screen->findChild<QCheckBox*>(QStringLiteral("CheckBox4"))->isChecked() &&
           !m_screen->findChild<QLineEdit*>(QStringLiteral("Edit3"))->text().isEmpty();
}

int SaleScreenDriver::lineCount() const {
    // The last row of the lines serves as the line count; nextDocument expects 1 for an empty
    // document.
    return m_screen->lines().lastRow();
}

QString SaleScreenDriver::totalText() const {
    return m_total->text();
}

QString SaleScreenDriver::documentNumber() const {
    return m_screen->document().header().number;
}
