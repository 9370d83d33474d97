#pragma once

#include <QString>

#include <optional>

struct AppContext;

// How long the till takes to be ready, as a cashier meets it at the start of the day.
class StartTimes {
public:
    // The real program, copied into `programFolder` (a laid-out station) from beside the
    // benchmark and started there as its own process, until it logs its account-set screen
    // drawn. Nanoseconds; nullopt with `error` when it did not get there.
    static std::optional<qint64> programToAccountSets(const QString& programFolder, QString* error);
    // In this process, as the program runs it: the account-set screen shown, its first set
    // opened with 确定, until the sign-on dialog is up and drawn; then sign-on is abandoned.
    // `context` gives the station (folder, settings); its data module is left alone.
    static std::optional<qint64> accountSetToSignOn(const AppContext& context, QString* error);
};
