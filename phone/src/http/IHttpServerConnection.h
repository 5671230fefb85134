#pragma once
namespace com_pavex_ruv::http {

class IHttpRequestChannel;
class IHttpResponseChannel;

class IHttpServerConnection {
public:
    virtual ~IHttpServerConnection() = default;
    virtual IHttpRequestChannel& getRequestChannel() = 0;
    virtual IHttpResponseChannel& getResponseChannel() = 0;
    virtual void closeConnection() = 0;
};

} // namespace com_pavex_ruv::http
