#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class PaintCounter;
class QLineEdit;
class Tfrm_sell_pos;
struct AppContext;

// The sale screen as the cashier drives it, offscreen: shown and signed on as 888 through the
// real sign-on dialog, barcodes typed into the code box and Enter, F8 and the amount paid typed
// into the settlement dialog. The timed methods return nanoseconds from the key to the state
// the cashier waits for, with every event that key caused delivered.
class SaleScreenDriver : public QObject {
    Q_OBJECT

public:
    explicit SaleScreenDriver(AppContext& context);
    ~SaleScreenDriver() override;

    // False, with `error` set, when the screen did not start.
    bool open(QString* error);

    // Where the timing of a scan ends: with the line and total repainted, as the cashier sees
    // them, or (to tell the sale's own work from the painting) once the grid's Enter keys have
    // filled them, the repaint following untimed.
    enum class ScanEnd { Shown, BeforeRepaint };

    // The barcode typed into the code box (not timed), then Enter until the line is filled and
    // the new total shown. nullopt when that did not happen within a few seconds.
    std::optional<qint64> scan(const QString& barcode, ScanEnd end = ScanEnd::Shown);
    // F8, the settlement confirmed with the amount due typed in, until the next new document is
    // on the screen. nullopt when no settlement was booked or no new document came.
    std::optional<qint64> checkout();
    // F2: the sale is cleared and a new document started (not timed).
    void clearSale();
    // The sale screen made the active window again, as a window manager does when a dialog
    // over it closes; false when it never became active.
    bool activate();
    // A command typed into the code box and Enter (not timed), e.g. "[[" and a card number.
    void typeCommand(const QString& command);
    // Member discount is on with a member shown.
    bool memberShown() const;

    // Counts the paint events of the timed part of every scan while set.
    void setPaintCounter(PaintCounter* counter) { m_paints = counter; }

    Tfrm_sell_pos& screen() { return *m_screen; }
    int lineCount() const;
    QString totalText() const;
    QString documentNumber() const;

private:
    bool signOn(QString* error);
    void answerSettlement();
    static void waitUntil(const std::function<bool()>& done, qint64 limitMs);
    static void deliverKeysUntil(const std::function<bool()>& done, qint64 limitMs);

    AppContext& m_context;
    std::unique_ptr<Tfrm_sell_pos> m_screen;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_total = nullptr;
    PaintCounter* m_paints = nullptr;
    QTimer m_settlementWatch;
    bool m_settled = false;
};
