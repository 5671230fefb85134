// tervane-host: the phone platform for libTervane on a desktop machine.
#include "HostOptions.h"
#include "TervaneHost.h"

#include <cstdio>

int main(int argc, char** argv)
{
    zuza::host::HostOptions options;
    std::string message;
    bool help = false;
    if (!zuza::host::parseHostOptions(argc, argv, options, message, help)) {
        std::fprintf(stderr, "tervane-host: %s\n%s", message.c_str(), zuza::host::hostUsage());
        return 2;
    }
    if (help) {
        std::fputs(zuza::host::hostUsage(), stdout);
        return 0;
    }
    return zuza::host::TervaneHost(options).run();
}
