#pragma once

#include <optional>

class Database;

// A station number belongs to one till: while a till is connected it holds the number's lock on
// the server (held by its session, so a till that goes away leaves its number free), and a second
// till asking for the same number finds it taken. The lock is taken again whenever the
// connection is opened anew.
class StationClaim {
public:
    // True when this connection holds the number's lock now (also when it held it before).
    static bool claim(Database& server, int station);
    // The first number from 1 up that no connected till holds, now held by this connection;
    // nullopt when all are taken.
    static std::optional<int> claimFirstFree(Database& server);
    // Takes the number's lock whenever the connection is (next) made: a till that started with
    // its server out of reach sells under its kept number, and holds it once the server is back.
    static void claimOnConnect(Database& server, int station);
};
