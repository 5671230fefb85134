#pragma once
// What an adb forward does for the emulated phone, for the channel's tests:
// a listener on 127.0.0.1 (a free port) whose every connection is joined to
// a new connection to an abstract socket; a connection that cannot be joined
// is closed at once, as adb does when nothing listens on the phone. One
// thread pumps every pair.
#include <atomic>
#include <string>
#include <thread>

class LoopbackRelay
{
public:
    explicit LoopbackRelay(std::string abstractName);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    int port() const { return m_port; }

private:
    void run();

    const std::string m_name;
    int m_listener = -1;
    int m_port = 0;
    int m_wake = -1;
    std::thread m_thread;
};
