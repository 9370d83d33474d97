#pragma once

#include <QString>

#include <optional>

// The settlement dialog's arithmetic on the texts it shows.
class SettlementAmounts {
public:
    // paid - due in the shortest general form ("5", "0.1", "-5"); nullopt when either text is
    // not a number (the dialog then shows "0").
    static std::optional<QString> change(const QString& dueText, const QString& paidText);
    // Whether paid covers due; nullopt when either text is not a number.
    static std::optional<bool> covers(const QString& dueText, const QString& paidText);
};
