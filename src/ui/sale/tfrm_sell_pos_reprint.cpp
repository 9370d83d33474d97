/*
 * Reprints a completed sale's receipt in three steps, and any of them can end the reprint with a
 * message: choose a sale, rebuild its receipt through ReceiptReprint, then print it. A DbError
 * from listing or rebuilding is shown as an error. When no receipt comes back, the refusal text
 * that reprint() filled in is shown instead.
 */
#include "ui/sale/tfrm_sell_pos.h"

#include "data/dberror.h"
#include "data/tdata.h"
#include "offline/offlinetill.h"
#include "operators/operationlog.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "saledocument/receiptreprint.h"
#include "ui/documents/printreceipt.h"
#include "ui/documents/tfrm_reprint.h"

#include <QDateTime>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

// The reprint of a completed sale's receipt (F7, "重 印[F7]"): today's completed sales of this
// till to choose from, the latest first, then the receipt read back from what is stored,
// logged, and printed where receipts go.

void Tfrm_sell_pos::BitBtn17Click() {
    reprintReceipt();
    // Focus goes back to the barcode box however the reprint ended.
    Txminput->setFocus();
}

void Tfrm_sell_pos::reprintReceipt() {
    const std::optional<int> station =
        m_offlineTill ? std::optional(m_offlineTill->station()) : std::nullopt;
    ReceiptReprint reprint(
        m_context.data->ADOConnection1(), m_offlineTill.get(),
        ReceiptReprint::numberPattern(station, m_context.station.shortDateFormat));
    const std::optional<QString> number =
        chooseSaleToReprint(reprint, QDateTime::currentDateTime());
    if (!number) {
        return;
    }
    // The time is taken after the dialog closes, so the reprint is stamped with the moment of
    // printing, not the moment of listing.
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<ReceiptContent> receipt;
    QString refusal;
    try {
        receipt =
            reprint.reprint(*number, {OperatorName, OperatorNo, computerName()}, now, &refusal);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return;
    }
    if (!receipt) {
        m_context.messages->show(refusal);
        return;
    }
    const ReceiptReprint::Printed printed =
        ReceiptReprint::printed(*receipt, m_context.data->accountSetFolder(), now);
    QString error;
    if (!PrintReceiptLines(printed.body, printed.barcode, printed.note, QStringLiteral("重印小票"),
                           m_context.station, &error)) {
        m_context.messages->error(QStringLiteral("小票未能重印：%1").arg(error));
        return;
    }
    StatusBar1->showMessage(QStringLiteral("已重印小票 %1").arg(receipt->number));
}

std::optional<QString> Tfrm_sell_pos::chooseSaleToReprint(ReceiptReprint& reprint,
                                                          const QDateTime& now) {
    QList<CompletedSaleListing> sales;
    try {
        sales = reprint.todaysSales(now);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return std::nullopt;
    }
    if (sales.isEmpty()) {
        m_context.messages->show(
            QStringLiteral("本机今天还没有完成收款的销售，没有小票可以重印。"));
        return std::nullopt;
    }
    QStringList notes;
    // The journal note appears only if at least one listed sale is still in the journal. Both
    // notes can appear, one per line. With neither, the dialog gets an empty text.
    if (std::any_of(sales.begin(), sales.end(), [](const auto& sale) { return sale.inJournal; })) {
        notes << QStringLiteral("* 尚未上传到服务器的销售，从本机的销售日志重印。");
    }
    if (!reprint.serverReached()) {
        notes << QStringLiteral("服务器无法连接：只列出本机尚未上传的销售。");
    }
    Tfrm_reprint dialog(sales, notes.join(u'\n'), this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenNumber();
}
