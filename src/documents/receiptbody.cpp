/*
 * Writes the receipt body of a saved sale through ReceiptFile. It starts with a heading built from
 * the account set's settings, the operator, the number and the moment of the save. Then comes one
 * item per given line, and last the total with the member's discount. A missing quantity, price or
 * amount prints as 0.
 */
#include "documents/receiptbody.h"

#include "documents/receiptfile.h"
#include "documents/saledocumenterror.h"
#include "salemodel/salerecord.h"
#include "settings/possettings.h"

namespace {

ReceiptHeading heading(const DocumentStation& station, const SaleRecord& sale,
                       const QString& number, const QDateTime& now) {
    const PosSettings settings(station.accountSetFolder);
    ReceiptHeading heading;
    heading.companyName = settings.companyName();
    heading.title1 = settings.receiptTitle1();
    heading.title2 = settings.receiptTitle2();
    heading.operatorNo = sale.till.operatorNo;
    heading.number = number;
    // Date and time use fixed formats, not the workstation's short date format.
    heading.date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    heading.time = now.time().toString(QStringLiteral("hh:mm:ss"));
    return heading;
}

}  // namespace

void ReceiptBody::write(const DocumentStation& station, const SaleRecord& sale,
                        const QString& number, const QDateTime& now,
                        const QList<const SaleLine*>& lines, double total) {
    const QString path = station.accountSetFolder + ReceiptFile::kFileName;
    ReceiptFile receipt(path);
    // Items and the total are written only after begin() succeeds; any failure is then judged by
    // ok().
    if (receipt.begin(heading(station, sale, number, now))) {
        for (const SaleLine* line : lines) {
            receipt.item(line->name, line->unit, line->quantity.value_or(0),
                         line->price.value_or(0), line->amount.value_or(0));
        }
        receipt.end(total, sale.header.member.discount);
    }
    if (!receipt.ok()) {
        // Throwing lets the saving transaction roll back instead of storing a sale without its
        // receipt.
        throw SaleDocumentError(QStringLiteral("无法写入小票文件 %1。").arg(path));
    }
}
