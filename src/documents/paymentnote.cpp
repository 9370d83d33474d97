#include "documents/paymentnote.h"

#include "platform/gbk.h"

#include <QFile>

QByteArray PaymentNote::content(const QString& paidText, const QString& changeText,
                                const QString& footer) {
    const QStringList lines = {
        QStringLiteral("收款： ") + paidText.trimmed() + QStringLiteral(" 找零：") +
            changeText.trimmed(),
        QStringLiteral(" "),
        footer,
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
    };
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += gbk::encode(line) + QByteArrayLiteral("\r\n");
    }
    return bytes;
}

bool PaymentNote::write(const QString& path, const QString& paidText, const QString& changeText,
                        const QString& footer, QString* error) {
    QFile::remove(path);
    QFile file(path);
    const QByteArray bytes = content(paidText, changeText, footer);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}
