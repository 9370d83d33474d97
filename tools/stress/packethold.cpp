/*
 * Holds the proxy's traffic when a window begins and releases it when the window ends; neither
 * step reports failure.
 */
#include "packethold.h"

#include "netproxy/netproxy.h"

bool PacketHold::begin(QRandomGenerator&, QString* what, QString*) {
    *what = QStringLiteral("packets held");
    m_proxy.hold();
    return true;
}

bool PacketHold::end(QString*) {
    m_proxy.release();
    return true;
}
