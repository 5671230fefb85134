#include "HostProcess.h"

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

long HostProcess::residentKilobytes() const
{
    return statusKilobytes("VmRSS");
}

} // namespace tervane_test
