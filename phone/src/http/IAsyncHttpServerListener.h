#pragma once
namespace com_pavex_ruv::http {

class AsyncHttpServer;

// Told on the server's event thread when the server is up and when it ended.
class IAsyncHttpServerListener {
public:
    enum tServerErrorCode {
        eStopped = 0,          // an ordinary stop
        eInvalidState = 2,     // the looper found the server not starting
        eSetupFailed = 3,      // the socket or the wake-up pipe could not be made
    };

    virtual ~IAsyncHttpServerListener() = default;
    // Only once the server listens; a server that could not set up reports
    // onHttpServerStopped with eSetupFailed alone.
    virtual void onHttpServerStarted(AsyncHttpServer* server) = 0;
    virtual void onHttpServerStopped(AsyncHttpServer* server, tServerErrorCode code) = 0;
};

} // namespace com_pavex_ruv::http
