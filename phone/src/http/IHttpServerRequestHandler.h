#pragma once
#include <boost/shared_ptr.hpp>

namespace com_pavex_ruv::http {

class IHttpServerConnection;

// Receives every complete request, on the connection's dispatching thread.
class IHttpServerRequestHandler {
public:
    virtual ~IHttpServerRequestHandler() = default;
    virtual void OnRequestReceived(const boost::shared_ptr<IHttpServerConnection>& connection) = 0;
};

} // namespace com_pavex_ruv::http
