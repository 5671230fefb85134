#pragma once
// The server's event queue: callbacks run on its event thread, never on the
// thread that polls the sockets.
#include <boost/function.hpp>
#include <cstdint>

namespace com_pavex_ruv {

class ICommandQueue {
public:
    virtual ~ICommandQueue() = default;
    virtual void postEvent(const boost::function<void()>& callback) = 0;
    virtual void postDelayedEvent(const boost::function<void()>& callback, uint32_t delayMillis) = 0;
};

} // namespace com_pavex_ruv
