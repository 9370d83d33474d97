#pragma once

#include <QString>

#include <stdexcept>

// What the core reports when an operation cannot be carried out: message() is the text for the
// cashier. The operation has stored nothing (its transaction was rolled back whole); the kinds
// below it say more (DbError: what the database did; SaleDocumentError: a sale that cannot be
// stored as it stands).
class CoreError : public std::runtime_error {
public:
    explicit CoreError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

protected:
    void setMessage(const QString& message) { m_message = message; }

private:
    QString m_message;
};
