#pragma once

#include <sys/socket.h>

#include <chrono>
#include <optional>

// Where a connection to the PostgreSQL server leads: the address its socket is connected to.
struct ServerAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// The TCP peer of a connected socket; none for a Unix socket or a socket not connected.
std::optional<ServerAddress> peerOf(int connectedSocket);
// The TCP address a host name (or address) and port lead to, the first the resolver gives; none
// for a Unix socket's folder (a name beginning with "/"), an empty host or a name not resolved.
std::optional<ServerAddress> addressOf(const char* host, int port);

// Whether the PostgreSQL server at `server` answers: a new connection asks it whether it
// speaks SSL (the protocol's first question, which the server answers with one byte and
// forgets without a line in its log). A refused connection or no answer within `budget` is no
// answer.
bool serverAnswers(const ServerAddress& server, std::chrono::milliseconds budget);
