#include "RequestCancellations.h"

#include "ScopedMutexLock.h"
#include "http/IConnectionsManager.h"

namespace com_pavex_ruv {

RequestCancellations::RequestCancellations(http::IConnectionsManager& connectionsManager)
    : connectionsManager(connectionsManager)
{
}

RequestCancellations::Scope::Scope(RequestCancellations& owner, uint64_t connectionId)
    : owner(owner), connectionId(connectionId), signal(std::make_shared<zuza::core::CancellationSignal>())
{
    bool cancelled = false;
    {
        ScopedMutexLock lock(&owner.mutex);
        owner.signals[connectionId] = signal;
        cancelled = owner.stopped;
    }
    // A client that left before its request began is told to the listener
    // before the signal was filed.
    if (cancelled || owner.connectionsManager.isConnectionClosed(connectionId))
        signal->cancel();
    binding = std::make_unique<zuza::core::CancellationSignal::Binding>(*signal);
}

RequestCancellations::Scope::~Scope()
{
    binding.reset();
    ScopedMutexLock lock(&owner.mutex);
    const auto found = owner.signals.find(connectionId);
    if (found != owner.signals.end() && found->second == signal)
        owner.signals.erase(found);
}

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
    if (found != signals.end())
        found->second->cancel();
}

} // namespace com_pavex_ruv
