#pragma once

#include "outage.h"
#include "servercontrol.h"

// An outage that stops the server (pg_ctl stop, fast or immediate at random: the sessions are
// ended, or the server dies as on a power cut and recovers at the next start) and starts it
// again.
class ServerStop : public Outage {
public:
    explicit ServerStop(ServerControl control) : m_control(std::move(control)) {}
    bool begin(QRandomGenerator& random, QString* what, QString* error) override;
    bool end(QString* error) override;

private:
    ServerControl m_control;
};
