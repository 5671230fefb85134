#pragma once
// What the channel's and the tunnel's tests share.
#include <chrono>
#include <thread>

namespace transportchannel {

// Waits (real time: sockets and threads are real) until the predicate holds.
template<class Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace transportchannel
