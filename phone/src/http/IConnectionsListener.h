#pragma once
#include <cstdint>

namespace com_pavex_ruv::http {

// Told on the server's event thread when a client connection comes and goes.
class IConnectionsListener {
public:
    virtual ~IConnectionsListener() = default;
    virtual void onConnectionAdded(const uint64_t& connectionId) = 0;
    virtual void onConnectionRemoved(const uint64_t& connectionId) = 0;
};

} // namespace com_pavex_ruv::http
