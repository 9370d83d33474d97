#pragma once

#include <QtGlobal>

class Database;

// The port of this end of a connection to a PostgreSQL server made by Qt's own driver, by which
// the proxy in front of the server tells its round trips from those of the till's other
// connections (the booking worker's); 0 on another road (ODBC) or without a connection.
quint16 clientPortOf(Database& db);
