/*
 * Writes the shift slip to a file in the account set's folder, then prints it by the receipt
 * printing path unless receipts are off and the station names no printer. A failed write is logged
 * and shown, but the function still goes on to the print decision.
 */
#include "ui/operators/shiftslipoutput.h"

#include "data/tdata.h"
#include "devices/receiptprinter.h"
#include "operators/shiftslip.h"
#include "platform/appcontext.h"
#include "platform/eventlog.h"
#include "platform/messages.h"
#include "settings/possettings.h"
#include "ui/documents/printreceipt.h"

namespace {

// A station counts as naming a printer when a receipt printer is set or the plain printer name is
// not blank after trimming.
bool printerNamed(const StationSettings& station) {
    return receiptprinter::isSet(station) || !station.printer.trimmed().isEmpty();
}

}  // namespace

bool OutputShiftSlip(AppContext& context, const ShiftSlip& slip) {
    const QString folder = context.data->accountSetFolder();
    const QString path = folder + ShiftSlip::kFileName;
    const QStringList lines = slip.lines();
    QString error;
    const bool written = ShiftSlip::write(path, lines, &error);
    if (!written) {
        eventlog::error(QStringLiteral("shift"), error);
        context.messages->error(error);
    }
    if (!PosSettings(folder).printReceipt() && !printerNamed(context.station)) {
        eventlog::info(QStringLiteral("shift"),
                       QStringLiteral("shift slip not printed (receipts off): %1").arg(path));
        if (written && !slip.handedOver) {
            context.messages->show(
                QStringLiteral("小票打印未开启，当班小结没有打印，已保存在 %1。").arg(path));
        }
        return false;
    }
    // On a print failure the saved path is added only when the write succeeded, so a file that was
    // never written is not reported as saved.
    if (!PrintReceiptLines(lines, QStringLiteral("交班单"), context.station, &error)) {
        context.messages->error(QStringLiteral("交班单未能打印：%1。").arg(error) +
                                (written ? QStringLiteral("已保存在 %1。").arg(path) : QString()));
        return false;
    }
    return true;
}
