// fake-synctool --phone-root DIR --socket NAME
#include "FakeSyncTool.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string phoneRoot;
    std::string socket;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--phone-root") == 0 && i + 1 < argc)
            phoneRoot = argv[++i];
        else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc)
            socket = argv[++i];
        else {
            std::fprintf(stderr, "usage: fake-synctool --phone-root DIR --socket NAME\n");
            return 2;
        }
    }
    if (phoneRoot.empty() || socket.empty()) {
        std::fprintf(stderr, "usage: fake-synctool --phone-root DIR --socket NAME\n");
        return 2;
    }
    FakeSyncTool tool(phoneRoot, socket);
    if (!tool.listen())
        return 1;
    tool.run();
    return 0;
}
