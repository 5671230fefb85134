#pragma once
// The phone platform around libTervane: opens the phone root, loads the
// library (its components register while it loads), delivers the start
// intent, serves until a signal, a stop intent or the end of the background
// component, then stops everything in order.
#include "HostOptions.h"

#include <set>
#include <string>

namespace zuza::host {

class TervaneHost {
public:
    explicit TervaneHost(HostOptions options);
    // The process's exit code.
    int run();

    // The control channel's commands (see TervaneHost.md); the answer line.
    std::string handleCommand(const std::string& line);

private:
    bool loadLibrary(std::string& error);
    void unloadLibrary();
    std::string defaultLibraryPath() const;

    HostOptions options;
    void* library = nullptr;
};

// The ids of this process's threads.
std::set<std::string> threadIds();
// The threads not among those given, with their names.
std::string threadsSince(const std::set<std::string>& before);

} // namespace zuza::host
