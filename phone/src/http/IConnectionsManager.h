#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace com_pavex_ruv::http {

class IConnectionsListener;

class IConnectionsManager {
public:
    virtual ~IConnectionsManager() = default;
    // One entry per listener object; a second add is ignored.
    virtual void addConnectionsListener(const boost::shared_ptr<IConnectionsListener>& listener) = 0;
    virtual void removeConnectionsListener(const boost::shared_ptr<IConnectionsListener>& listener) = 0;
    // True also for an unknown id and while the server is not running.
    virtual bool isConnectionClosed(uint64_t connectionId) = 0;
};

} // namespace com_pavex_ruv::http
