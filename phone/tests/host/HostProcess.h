#pragma once
// A tervane-host child process on a phone root of its own (a temporary
// folder) and a socket name of its own, for tests that drive the whole
// platform from outside, as a desktop would. The host makes the phone root
// itself; no TCP bridge unless the arguments ask for one.
#include <TervaneHostChild.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane_test {

class HostProcess : public zuza_test::TervaneHostChild {
public:
    explicit HostProcess(std::vector<std::string> extraArguments = {});

    // Starts the host and waits until it serves (true) or ended (false).
    bool start();
    // Starts the host and waits for it to end; its exit code.
    std::optional<int> startAndWaitExit();

    // VmRSS of the host in kilobytes.
    long residentKilobytes() const;
    // The port of the host's TCP bridge (as it said on starting); 0 when it
    // has none.
    uint16_t bridgePort() const;
};

// The program's path (a compile definition of the test build).
const char* hostProgram();

} // namespace tervane_test
