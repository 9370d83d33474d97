#pragma once

#include <QtGlobal>

// What went through a proxy since it started. A packet is what one read from a socket took
// (TCP keeps no packets; a read takes what has arrived); a round trip is a burst from the
// client that the server answered, so several statements sent before one answer count once.
struct ProxyCounts {
    qint64 connections = 0;
    qint64 packetsToServer = 0;
    qint64 packetsToClient = 0;
    qint64 bytesToServer = 0;
    qint64 bytesToClient = 0;
    qint64 roundTrips = 0;

    // What went through between two readings.
    ProxyCounts since(const ProxyCounts& earlier) const {
        return {
            connections - earlier.connections,         packetsToServer - earlier.packetsToServer,
            packetsToClient - earlier.packetsToClient, bytesToServer - earlier.bytesToServer,
            bytesToClient - earlier.bytesToClient,     roundTrips - earlier.roundTrips};
    }
    void add(const ProxyCounts& more) {
        connections += more.connections;
        packetsToServer += more.packetsToServer;
        packetsToClient += more.packetsToClient;
        bytesToServer += more.bytesToServer;
        bytesToClient += more.bytesToClient;
        roundTrips += more.roundTrips;
    }
};
