#pragma once
// The cancellation signals of the requests being served, by connection. A
// request's signal is bound to the thread that serves it, so the platform
// work it starts (content queries) stops once its client has gone or the
// service stops, instead of running on for nobody.
#include "PThreadMutex.h"
#include "http/IConnectionsListener.h"

#include <zuza/core/CancellationSignal.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace com_pavex_ruv {

namespace http {
class IConnectionsManager;
}

class RequestCancellations : public http::IConnectionsListener {
public:
    explicit RequestCancellations(http::IConnectionsManager& connectionsManager);

    // Binds a new signal to the calling thread while the scope lives; it is
    // cancelled at once when the connection has already gone.
    class Scope {
    public:
        Scope(RequestCancellations& owner, uint64_t connectionId);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<zuza::core::CancellationSignal> signal;
        // In place: a request's scope costs no allocation.
        std::optional<zuza::core::CancellationSignal::Binding> binding;
    };

    // Cancels every request's signal, now and from now on.
    void cancelAll();

    void onConnectionAdded(const uint64_t& connectionId) override;
    void onConnectionRemoved(const uint64_t& connectionId) override;

private:
    http::IConnectionsManager& connectionsManager;
    PThreadMutex mutex;
    std::map<uint64_t, std::shared_ptr<zuza::core::CancellationSignal>> signals;
    std::atomic<bool> stopped{false};
};

} // namespace com_pavex_ruv
