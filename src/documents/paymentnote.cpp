/*
 * Builds the payment and refund notes as GBK text with CR LF line ends and writes them to the
 * given path. content() and refundContent() differ only in the first line. write() and
 * writeRefund() hand their bytes to writeNote.
 */
#include "documents/paymentnote.h"

#include "platform/gbk.h"

#include <QFile>

namespace {

QByteArray noteBytes(const QString& firstLine, const QString& footer) {
    // Seven lines in all: the first line, a blank, the footer, then four single-space lines.
    const QStringList lines = {
        firstLine,           QStringLiteral(" "), footer, QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral(" "), QStringLiteral(" "),
    };
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += gbk::encode(line) + QByteArrayLiteral("\r\n");
    }
    return bytes;
}

bool writeNote(const QString& path, const QByteArray& bytes, QString* error) {
    // The old file is removed and the new one opened with truncation, so a successful write leaves
    // only this note's bytes.
    QFile::remove(path);
    QFile file(path);
    // A failed open, a short write or a failed flush all count as failure, with the file's
    // errorString() as the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

}  // namespace

QByteArray PaymentNote::content(const QString& paidText, const QString& changeText,
                                const QString& footer) {
    // E.g. paid " 100 " and change "3.5" give "收款： 100 找零：3.5".
    return noteBytes(QStringLiteral("收款： ") + paidText.trimmed() + QStringLiteral(" 找零：") +
                         changeText.trimmed(),
                     footer);
}

QByteArray PaymentNote::refundContent(const QString& refundText, const QString& footer) {
    return noteBytes(QStringLiteral("退款： ") + refundText.trimmed(), footer);
}

bool PaymentNote::write(const QString& path, const QString& paidText, const QString& changeText,
                        const QString& footer, QString* error) {
    return writeNote(path, content(paidText, changeText, footer), error);
}

bool PaymentNote::writeRefund(const QString& path, const QString& refundText, const QString& footer,
                              QString* error) {
    return writeNote(path, refundContent(refundText, footer), error);
}
