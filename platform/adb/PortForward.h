#pragma once
// One "adb forward": a listener on 127.0.0.1 whose every client is relayed
// to an abstract Unix socket of the emulated phone. Nagle is off on the TCP
// side and bytes move in large blocks, so a reply's second write is never
// held back. Destroying it closes the listener and every relayed connection
// and joins their threads.
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace fakeadb {

class PortForward
{
public:
    // Takes the listening socket.
    PortForward(int listener, std::string phoneSocket);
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
    std::mutex m_lock;
    std::list<std::unique_ptr<Relay>> m_relays;
    std::thread m_thread;
};

} // namespace fakeadb
