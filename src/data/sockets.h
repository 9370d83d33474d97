#pragma once

#include <QSet>

// This process's open sockets, to find the one a driver opened without saying which.
namespace sockets {

// The descriptors of every socket the process has open.
QSet<int> open();

// The one connected TCP socket open now that was not in `before`; -1 when there is none or
// more than one (another thread opened one meanwhile), so that no other socket is taken for it.
int theNewTcpSocket(const QSet<int>& before);

}  // namespace sockets
