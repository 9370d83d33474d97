#pragma once

#include <QByteArray>
#include <QString>

// The payment note output1.txt of the account-set folder, printed after the receipt body:
// "收款： " paid " 找零：" change, a blank line, the footer 销售单脚注1 and four blank lines
// (a single space each), GBK with CR LF. Deleted and written anew at every confirmation. A refund's
// note begins "退款： " and the amount paid out instead.
class PaymentNote {
public:
    static inline const QString kFileName = QStringLiteral("output1.txt");

    // Writes the note; false with `error` when the file cannot be written (the confirmation
    // then goes no further).
    static bool write(const QString& path, const QString& paidText, const QString& changeText,
                      const QString& footer, QString* error = nullptr);
    static QByteArray content(const QString& paidText, const QString& changeText,
                              const QString& footer);
    // The same for a refund of `refundText` (the amount paid out, above zero).
    static bool writeRefund(const QString& path, const QString& refundText, const QString& footer,
                            QString* error = nullptr);
    static QByteArray refundContent(const QString& refundText, const QString& footer);
};
