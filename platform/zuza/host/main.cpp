// tervane-host: the phone platform for libTervane on a desktop machine.
#include "HostOptions.h"
#include "TervaneHost.h"

#include <cstdio>
#include <malloc.h>

int main(int argc, char** argv)
{
    // Blocks of a megabyte and more (a large folder's listing) come from the
    // system and go back to it when freed. Left to itself the allocator
    // raises that bound after the first such block, and every connection
    // thread's arena then keeps the last one it held for good.
    ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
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
