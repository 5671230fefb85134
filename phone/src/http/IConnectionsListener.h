#pragma once
#include <cstdint>

namespace com_pavex_ruv::http {

// Told on the server's event thread when a client connection comes and goes.
class IConnectionsListener {
public:
    virtual ~IConnectionsListener() = default;
    virtual void onConnectionAdded(const uint64_t& connectionId) = 0;
    virtual void onConnectionRemoved(const uint64_t& connectionId) = 0;
    // Clients wait for a place while every place has a request in hand: a
    // listener that holds a request open without need (a long poll) ends
    // one, so that the clients are served in turn.
    virtual void onClientsWaiting() {}
};

} // namespace com_pavex_ruv::http
