#pragma once
// The command line of tervane-host.
#include <cstddef>
#include <string>

namespace zuza::host {

struct HostOptions {
    std::string phoneRoot;
    std::string socketName = "pavex_sync_ruv_server";
    std::string tcpAddress;  // "127.0.0.1:PORT"; empty: no bridge
    std::string libraryPath; // empty: <dir of the program>/../lib/libTervane.so
    size_t maxConnections = 256;
    // --max-connections was given: a cap the descriptor limit cannot carry
    // is refused rather than lowered.
    bool maxConnectionsGiven = false;
    // Milliseconds a peer may take for a request head, between two bytes of
    // a body the service waits for, and to take any byte of a reply; 0: no
    // limit. Empty: the service's own (60 s, 120 s, 120 s).
    std::string timeLimits;
    int logLevel = -1; // lowest level written to standard error; -1: the property's or 4
};

// False with a message (for standard error) on a bad command line; help is
// set for --help.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& message, bool& help);
const char* hostUsage();

} // namespace zuza::host
