#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace zuza::host {

namespace {
// An abstract socket name has room for 107 bytes; the control socket adds
// ".control".
constexpr size_t kMaxSocketName = 106 - 8;
constexpr unsigned long kMaxConnectionsLimit = 4096;
constexpr unsigned long kMaxTimeLimit = 24ul * 3600 * 1000;
} // namespace

const char* hostUsage()
{
    return "usage: tervane-host --phone-root DIR [--socket NAME] [--tcp 127.0.0.1:PORT]\n"
           "                    [--library PATH] [--max-connections N] [--time-limits H,B,W]\n"
           "                    [--log-level N]\n"
           "  --phone-root DIR      the phone's state (created with the default layout when empty)\n"
           "  --socket NAME         abstract socket of the service (default pavex_sync_ruv_server);\n"
           "                        the control channel listens on NAME.control\n"
           "  --tcp 127.0.0.1:PORT  also forward this loopback TCP port to the socket (0: any free port)\n"
           "  --library PATH        libTervane to load (default: ../lib/libTervane.so beside bin/)\n"
           "  --max-connections N   clients served at once (default 256)\n"
           "  --time-limits H,B,W   milliseconds for a request head, between two body bytes and\n"
           "                        for a stalled reply (0: none; default 60000,120000,120000)\n"
           "  --log-level N         lowest log level written to standard error, 0 to 6 (default 4:\n"
           "                        warnings and failures; 3 adds the notes)\n";
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& message, bool& help)
{
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-h" || option == "--help") {
            help = true;
            return true;
        }
        if (i + 1 >= argc) {
            message = "missing value of " + option;
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--phone-root") {
            options.phoneRoot = value;
        } else if (option == "--socket") {
            if (value.empty() || value.size() > kMaxSocketName || value.find('\0') != std::string::npos) {
                message = "the socket name must have 1 to " + std::to_string(kMaxSocketName) + " bytes";
                return false;
            }
            options.socketName = value;
        } else if (option == "--tcp") {
            options.tcpAddress = value;
        } else if (option == "--library") {
            options.libraryPath = value;
        } else if (option == "--max-connections") {
            char* end = nullptr;
            errno = 0;
            const unsigned long number = std::strtoul(value.c_str(), &end, 10);
            if (errno != 0 || end == value.c_str() || *end != '\0' || number == 0 || number > kMaxConnectionsLimit) {
                message = "--max-connections takes a number from 1 to " + std::to_string(kMaxConnectionsLimit);
                return false;
            }
            options.maxConnections = number;
            options.maxConnectionsGiven = true;
        } else if (option == "--time-limits") {
            unsigned long limits[3];
            const char* text = value.c_str();
            bool valid = true;
            for (int part = 0; part < 3 && valid; ++part) {
                char* end = nullptr;
                errno = 0;
                limits[part] = std::strtoul(text, &end, 10);
                valid = errno == 0 && end != text && *text != '-' && limits[part] <= kMaxTimeLimit
                        && *end == (part < 2 ? ',' : '\0');
                text = end + 1;
            }
            if (!valid) {
                message = "--time-limits takes three numbers of milliseconds, such as 60000,120000,120000";
                return false;
            }
            options.timeLimits = value;
        } else if (option == "--log-level") {
            if (value.size() != 1 || value[0] < '0' || value[0] > '6') {
                message = "--log-level takes a number from 0 to 6";
                return false;
            }
            options.logLevel = value[0] - '0';
        } else {
            message = "unknown option " + option;
            return false;
        }
    }
    if (options.phoneRoot.empty()) {
        message = "--phone-root is required";
        return false;
    }
    return true;
}

} // namespace zuza::host
