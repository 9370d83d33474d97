#pragma once

#include <QString>

#include <stdexcept>

// A sale document that cannot be written as it stands (a figure that is not a number, a unit
// whose conversion factor cannot be read, a receipt file that cannot be created). Thrown before
// anything is committed: the operation's transaction is rolled back whole. The text is for the
// operator.
class SaleDocumentError : public std::runtime_error {
public:
    explicit SaleDocumentError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
