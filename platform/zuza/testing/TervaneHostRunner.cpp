#include "TervaneHostRunner.h"

#include <zuza/system/PhoneRoot.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zuza_test {

namespace fs = std::filesystem;

namespace {

// The phone-path aliases the stand-in maps (PhoneRoot.md); enough for
// hostPath() while no root is open.
std::string canonicalPhonePath(const std::string& phonePath)
{
    const std::pair<const char*, const char*> aliases[] = {
        {"/mnt/sdcard2", "/storage/sdcard1"},
        {"/mnt/sdcard", "/storage/emulated/0"},
        {"/sdcard", "/storage/emulated/0"},
    };
    for (const auto& [alias, target] : aliases) {
        const std::string prefix(alias);
        if (phonePath == prefix || phonePath.rfind(prefix + "/", 0) == 0)
            return target + phonePath.substr(prefix.size());
    }
    return phonePath;
}

// The bridge on a free loopback port, ahead of the caller's arguments.
std::vector<std::string> withBridge(std::vector<std::string> extraArguments)
{
    extraArguments.insert(extraArguments.begin(), {"--tcp", "127.0.0.1:0"});
    return extraArguments;
}

} // namespace

int TervaneHostRunner::patienceSeconds()
{
    return int(patience().count());
}

TervaneHostRunner::TervaneHostRunner(std::vector<std::string> extraArguments)
    : TervaneHostChild("tervane-host-runner", withBridge(std::move(extraArguments)))
{
}

bool TervaneHostRunner::seed(const std::function<bool()>& seeding, std::string* error)
{
    std::string reason;
    if (!zuza::system::PhoneRoot::open(phoneRoot(), reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const bool done = !seeding || seeding();
    zuza::system::PhoneRoot::close();
    if (!done && error)
        *error = "the seeding failed";
    seeded = seeded || done;
    return done;
}

std::string TervaneHostRunner::hostPath(const std::string& phonePath) const
{
    return phoneRoot() + canonicalPhonePath(phonePath);
}

bool TervaneHostRunner::writePhoneFile(const std::string& phonePath, const std::string& bytes)
{
    if (!seeded && !seed())
        return false;
    const fs::path path = hostPath(phonePath);
    std::error_code failure;
    fs::create_directories(path.parent_path(), failure);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

bool TervaneHostRunner::start()
{
    if (!seeded && !seed())
        return false;
    if (!launch())
        return false;
    const std::optional<std::string> bridge = waitForLine("bridge on 127.0.0.1:");
    if (!bridge)
        return false;
    bridgePort = std::atoi(bridge->c_str());
    return bridgePort > 0 && waitForLine("serving on @").has_value();
}

std::string TervaneHostRunner::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(bridgePort);
}

std::optional<int> TervaneHostRunner::stop()
{
    sendSignal(SIGTERM);
    return waitExit();
}

long TervaneHostRunner::peakKilobytes() const
{
    return statusKilobytes("VmHWM");
}

} // namespace zuza_test
