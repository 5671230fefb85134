#pragma once
// What a phone's Android application answers beside the phone service: on a
// real phone the application serves the calls libTervane does not, on the
// same socket. On the emulated phone the forwards to the service socket
// carry this front: it reads the desktop's requests as they pass, answers
// the application's own calls itself and hands every other request on to
// tervane-host unchanged. The desktop never sends a request before the
// reply to the one before it came, so an answer of the front never
// overtakes one of the host.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakeadb {

// The phone a front stands before, and where it says what it did.
struct FrontContext
{
    std::string phoneRoot;
    std::function<void(const std::string&)> log;
    // What the device file scripts: a lock screen shown, and method paths
    // ("DiverseService/getRootDeviceInfo") the application fails.
    bool screenLocked = false;
    std::vector<std::string> failing;
};

struct FrontAnswer
{
    int status = 200;
    std::string contentType;
    std::string body;
    // Said in the daemon's log (empty: nothing).
    std::string note;
};

// Whether the front answers the method path ("DiverseService/isScreenLocked",
// with or without a leading "/") itself: its own calls, and on this phone
// the ones it fails.
bool frontServes(std::string_view path);
bool frontServes(const FrontContext& phone, std::string_view path);
// The front's answer to a whole request of such a path.
FrontAnswer frontAnswer(const FrontContext& phone, std::string_view path, std::string_view query,
                        std::string_view body);

// Copies the client's requests to the phone until either side ends,
// answering the front's own on the client side (writes to the client under
// clientWrites, which the copy of the phone's replies holds too).
void pumpRequests(int client, int phone, std::mutex& clientWrites, const FrontContext& front);

} // namespace fakeadb
