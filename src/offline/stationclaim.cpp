/*
 * Claims a till's station number through a lock statement that the server's dialect supplies. An
 * empty statement means the engine offers no such lock, and every claim succeeds. Otherwise
 * claim() runs the statement with the station bound and, when it succeeds, registers it through
 * claimOnConnect() to run again at each new session.
 */
#include "offline/stationclaim.h"

#include "data/database.h"
#include "offline/tillclock.h"

bool StationClaim::claim(Database& server, int station) {
    const QString lock = server.dialect().stationLock();
    if (lock.isEmpty()) {
        return true;
    }
    const auto held = server.scalar(lock, {station});
    if (!held || !held->toBool()) {
        return false;
    }
    // A new session after a lost connection takes it again.
    claimOnConnect(server, station);
    return true;
}

void StationClaim::claimOnConnect(Database& server, int station) {
    const QString lock = server.dialect().stationLock();
    if (!lock.isEmpty()) {
        server.addSessionSetup({QString(lock).replace(QLatin1Char('?'), QString::number(station))});
    }
}

std::optional<int> StationClaim::claimFirstFree(Database& server) {
    // Numbers are tried from 1 to 99 in order; a number whose lock claim() cannot take is skipped.
    for (int station = TillClock::kFirstStation; station <= TillClock::kLastStation; ++station) {
        if (claim(server, station)) {
            return station;
        }
    }
    return std::nullopt;
}
