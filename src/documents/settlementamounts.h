#pragma once

#include <QString>

#include <optional>

// The settlement's arithmetic: the amount paid as the cashier types it, and the change.
class SettlementAmounts {
public:
    // The amount in the paid box; nullopt when the text is not a number.
    static std::optional<double> paid(const QString& typed);
    // paid - due, on the decimal grid.
    static double change(double due, double paid);
    // Whether paid covers due.
    static bool covers(double due, double paid);
};
