#pragma once
// One "adb forward": a listener on 127.0.0.1 whose every client is relayed
// to an abstract Unix socket of the emulated phone. Nagle is off on the TCP
// side and bytes move in large blocks, so a reply's second write is never
// held back. Destroying it closes the listener and every relayed connection
// and joins their threads. A forward to the phone's service socket carries
// the application's front (ApplicationFront.h).
#include "ApplicationFront.h"

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fakeadb {

class PortForward
{
public:
    // Takes the listening socket. With a front, the relays carry the
    // application's front for that phone.
    PortForward(int listener, std::string phoneSocket, std::optional<FrontContext> front = std::nullopt);
    ~PortForward();
    PortForward(const PortForward&) = delete;
    PortForward& operator=(const PortForward&) = delete;

    const std::string& phoneSocket() const { return m_phoneSocket; }

private:
    struct Relay;
    void acceptLoop();

    int m_listener;
    int m_stop;
    std::string m_phoneSocket;
    std::optional<FrontContext> m_front;
    std::mutex m_lock;
    std::list<std::unique_ptr<Relay>> m_relays;
    std::thread m_thread;
};

} // namespace fakeadb
