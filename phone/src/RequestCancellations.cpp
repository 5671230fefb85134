#include "RequestCancellations.h"

#include "ScopedMutexLock.h"
#include "http/IConnectionsManager.h"

namespace com_pavex_ruv {

RequestCancellations::RequestCancellations(http::IConnectionsManager& connectionsManager)
    : connectionsManager(connectionsManager)
{
}

namespace {

// A connection's requests run one after another on its own thread: the
// signal of its last request serves the next while nothing cancelled it,
// without the lock and the table.
struct KeptSignal {
    const RequestCancellations* owner = nullptr;
    uint64_t connectionId = 0;
    std::shared_ptr<zuza::core::CancellationSignal> signal;
};
thread_local KeptSignal keptSignal;

} // namespace

RequestCancellations::Scope::Scope(RequestCancellations& owner, uint64_t connectionId)
{
    KeptSignal& kept = keptSignal;
    if (kept.owner == &owner && kept.connectionId == connectionId && kept.signal && !kept.signal->isCanceled()
        && !owner.stopped) {
        signal = kept.signal;
    } else {
        signal = std::make_shared<zuza::core::CancellationSignal>();
        bool cancelled = false;
        {
            ScopedMutexLock lock(&owner.mutex);
            owner.signals[connectionId] = signal;
            cancelled = owner.stopped;
        }
        // A client that left before its request began is told to the
        // listener before the signal was filed.
        if (cancelled || owner.connectionsManager.isConnectionClosed(connectionId))
            signal->cancel();
        kept = {&owner, connectionId, signal};
    }
    binding.emplace(*signal);
}

// The signal stays filed for the connection's next request; it goes with
// the connection.
RequestCancellations::Scope::~Scope() = default;

void RequestCancellations::cancelAll()
{
    ScopedMutexLock lock(&mutex);
    stopped = true;
    for (const auto& [connectionId, signal] : signals)
        signal->cancel();
}

void RequestCancellations::onConnectionAdded(const uint64_t&) {}

void RequestCancellations::onConnectionRemoved(const uint64_t& connectionId)
{
    ScopedMutexLock lock(&mutex);
    const auto found = signals.find(connectionId);
    if (found != signals.end()) {
        found->second->cancel();
        signals.erase(found);
    }
}

} // namespace com_pavex_ruv
