#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// The receipt heading's values: the three settings texts and what the save knows.
struct ReceiptHeading {
    QString companyName;  // posset.ini 销售单脚注2
    QString title1;       // 销售单标题1
    QString title2;       // 销售单标题2
    QString operatorNo;   // the signed-on operator's number
    QString number;       // the document number
    QString date;         // yyyy-MM-dd of the save
    QString time;         // hh:mm:ss of the save
};

// The receipt body output.txt of the account-set folder: 32 columns of GBK text, CRLF line
// ends, widths counted in bytes. Every save deletes it and writes it anew (begin, one item per
// stored line, end); only a settlement prints it, followed by the payment note output1.txt.
// The file is closed by end() or, when the save stops early, by the destructor.
class ReceiptFile {
public:
    static inline const QString kFileName = QStringLiteral("output.txt");

    explicit ReceiptFile(const QString& path);
    ~ReceiptFile();
    ReceiptFile(const ReceiptFile&) = delete;
    ReceiptFile& operator=(const ReceiptFile&) = delete;

    // Deletes the file, creates it and writes lines 1 to 9. False when it cannot be created.
    bool begin(const ReceiptHeading& heading);
    // One stored sale line: its name, unit, quantity, price and amount.
    void item(const QString& name, const QString& unit, double quantity, double price,
              double amount);
    // The closing separator and the totals line, then closes the file: the total in its
    // shortest form, the member's discount factor with two decimals ("0" without one).
    void end(double total, std::optional<double> discount);
    // False once a write has failed.
    bool ok() const { return m_ok; }

    // The lines as bytes, each ended by CR LF.
    static QByteArray headingLines(const ReceiptHeading& heading);
    static QByteArray itemLine(const QString& name, const QString& unit, double quantity,
                               double price, double amount);
    static QByteArray closingLines(double total, std::optional<double> discount);

private:
    void write(const QByteArray& bytes);

    QFile m_file;
    bool m_ok = true;
};
