#include "HostProcess.h"

#include <string>

namespace tervane_test {

const char* hostProgram()
{
    return TERVANE_HOST_PROGRAM;
}

HostProcess::HostProcess(std::vector<std::string> extraArguments)
    : TervaneHostChild("tervane-host-test", std::move(extraArguments))
{
}

bool HostProcess::start()
{
    return launch() && waitForLine("serving on @").has_value();
}

std::optional<int> HostProcess::startAndWaitExit()
{
    if (!launch())
        return std::nullopt;
    return waitExit();
}

uint16_t HostProcess::bridgePort() const
{
    const std::string prefix = "tervane-host: bridge on 127.0.0.1:";
    for (const std::string& line : outputLines()) {
        if (line.rfind(prefix, 0) == 0)
            return uint16_t(std::stoi(line.substr(prefix.size())));
    }
    return 0;
}

long HostProcess::residentKilobytes() const
{
    return statusKilobytes("VmRSS");
}

} // namespace tervane_test
