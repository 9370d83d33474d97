#pragma once

#include "outage.h"

class NetProxy;

// An outage that holds the tills' packets in the proxy they connect through: the server runs
// on and every connection stays open, but nothing comes through, as when a network stops
// answering. The release lets what waited through.
class PacketHold : public Outage {
public:
    explicit PacketHold(NetProxy& proxy) : m_proxy(proxy) {}
    bool begin(QRandomGenerator& random, QString* what, QString* error) override;
    bool end(QString* error) override;

private:
    NetProxy& m_proxy;
};
