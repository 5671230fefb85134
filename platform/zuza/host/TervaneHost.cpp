#include "TervaneHost.h"

#include "ControlChannel.h"
#include "DescriptorBudget.h"
#include "PackageDescription.h"
#include "Sockets.h"
#include "TcpBridge.h"

#include <zuza/base/Log.h>
#include <zuza/core/ComponentLoader.h>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/Platform.h>
#include <zuza/system/PhoneRoot.h>
#include <zuza/system/SystemProperties.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <set>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zuza::host {

namespace {

constexpr const char* kStartServer = "com.pavex.ruv.pavexconnect.START_SERVER";
constexpr const char* kStopServer = "com.pavex.ruv.pavexconnect.STOP_SERVER";
constexpr const char* kBackgroundService = "BackgroundService";
// System properties through which libTervane learns the host's options.
constexpr const char* kSocketNameProperty = "pavex.ruv.socket_name";
constexpr const char* kMaxConnectionsProperty = "pavex.ruv.max_connections";
constexpr const char* kTimeLimitsProperty = "pavex.ruv.time_limits";
constexpr const char* kLogLevelProperty = "pavex.ruv.log_level";

// How long the service may take to come up, and to wind down after a stop.
constexpr int kStartPatienceMillis = 15000;
constexpr int kStopPatienceMillis = 15000;
constexpr auto kCommandPatience = std::chrono::seconds(10);

enum ExitCode { eClean = 0, eFailed = 1, eUsage = 2, eThreadsLeft = 3 };

void say(const std::string& line)
{
    std::printf("tervane-host: %s\n", line.c_str());
    std::fflush(stdout);
}

// Broadcasts the control channel sends as they are.
struct FixedBroadcast {
    const char* command;
    const char* action;
};
const FixedBroadcast kFixedBroadcasts[] = {
    {"power connected", core::Demand::ACTION_POWER_CONNECTED},
    {"power disconnected", core::Demand::ACTION_POWER_DISCONNECTED},
    {"usb automount", "com.zelto.action.usb.automount"},
};
const char* const kBatteryExtras[] = {"level", "scale", "plugged", "status"};

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> result;
    std::string word;
    while (in >> word)
        result.push_back(word);
    return result;
}

bool parseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < -2147483647L - 1 || number > 2147483647L)
        return false;
    value = int(number);
    return true;
}

void broadcast(const core::Demand& demand)
{
    core::Context context(core::Platform::getInstance().getPackageName());
    context.sendBroadcast(demand);
    // Declared subscribers run on the component thread: the answer waits
    // for them, so that a client sees the effect once it has the answer.
    core::Platform::getInstance().waitIdle(kCommandPatience);
}

// A phone always knows its battery: the platform hands its last battery
// state to every new listener. The host's phone has one from its start, a
// phone charging on the desktop's USB, so that the battery's age counts from
// then rather than from 1970.
void broadcastBatteryAtStart()
{
    core::Demand demand(core::Demand::ACTION_BATTERY_CHANGED);
    demand.putIntExtra(base::String("level"), 80);
    demand.putIntExtra(base::String("scale"), 100);
    demand.putIntExtra(base::String("plugged"), 2);
    demand.putIntExtra(base::String("status"), 2);
    broadcast(demand);
}

// Blocks the signals the host waits for, in this thread and every thread
// started after it, and returns a descriptor that reports them.
UniqueFd takeOverSignals()
{
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return UniqueFd(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
}

// What woke the main loop.
enum class Wake { none, signal, ended };

Wake waitFor(int signalFd, int endedFd, int timeoutMillis)
{
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {endedFd, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMillis) <= 0)
        return Wake::none;
    if (fds[1].revents & POLLIN)
        return Wake::ended;
    signalfd_siginfo info{};
    [[maybe_unused]] const ssize_t taken = ::read(signalFd, &info, sizeof info);
    return Wake::signal;
}

// Every client costs descriptors: the host uses
// all the system lets it have, not the soft limit a desktop session starts
// programs with. The limit it then has.
size_t raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        const rlim_t soft = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            limit.rlim_cur = soft;
    }
    return limit.rlim_cur == RLIM_INFINITY ? size_t(1) << 20 : size_t(limit.rlim_cur);
}

} // namespace

std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/task", error), end; !error && entry != end;
         entry.increment(error))
        ids.insert(entry->path().filename().string());
    return ids;
}

std::string threadsSince(const std::set<std::string>& before)
{
    std::string names;
    for (const std::string& id : threadIds()) {
        if (before.count(id))
            continue;
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::string name;
        std::getline(comm, name);
        names += (names.empty() ? "" : ", ") + id + " (" + name + ")";
    }
    return names;
}

TervaneHost::TervaneHost(HostOptions options) : options(std::move(options)) {}

std::string TervaneHost::defaultLibraryPath() const
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path().parent_path() / "lib" / "libTervane.so").string();
}

bool TervaneHost::loadLibrary(std::string& error)
{
    const std::string path = options.libraryPath.empty() ? defaultLibraryPath() : options.libraryPath;
    library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        error = "cannot load " + path + ": " + (reason ? reason : "unknown error");
        return false;
    }
    const core::ComponentLoader& loader = core::ComponentLoader::getDefault();
    if (!loader.hasComponent("Tervane", core::ComponentLoader::TYPE_PAGE)
        || !loader.hasComponent(kBackgroundService, core::ComponentLoader::TYPE_DELEGATE)) {
        error = path + " registered no Tervane page and no BackgroundService";
        return false;
    }
    return true;
}

void TervaneHost::unloadLibrary()
{
    if (library)
        ::dlclose(library);
    library = nullptr;
}

std::string TervaneHost::handleCommand(const std::string& line)
{
    const std::vector<std::string> command = words(line);
    if (command.empty())
        return "error empty command";
    std::string joined;
    for (const std::string& word : command)
        joined += (joined.empty() ? "" : " ") + word;
    for (const FixedBroadcast& fixed : kFixedBroadcasts) {
        if (joined == fixed.command) {
            broadcast(core::Demand(fixed.action));
            return "ok";
        }
    }
    if (command[0] == "battery") {
        core::Demand demand(core::Demand::ACTION_BATTERY_CHANGED);
        for (size_t i = 1; i < command.size(); ++i) {
            const auto equals = command[i].find('=');
            const std::string name = command[i].substr(0, equals);
            int value = 0;
            bool known = false;
            for (const char* extra : kBatteryExtras)
                known = known || name == extra;
            if (equals == std::string::npos || !known || !parseInt(command[i].substr(equals + 1), value))
                return "error battery takes level=N scale=N plugged=N status=N, not " + command[i];
            demand.putIntExtra(base::String(name), value);
        }
        broadcast(demand);
        return "ok";
    }
    if (joined == "stop") {
        core::Platform::getInstance().startPage(core::Demand(kStopServer));
        return "ok";
    }
    return "error unknown command: " + joined;
}

int TervaneHost::run()
{
    // A sanitizer's runtime starts a thread of its own at the first thread
    // creation; a short-lived thread first lets it do so before the count of
    // the threads that were there before the host's own.
    std::thread([] {}).join();
    const std::set<std::string> threadsBefore = threadIds();
    const size_t descriptorLimit = raiseDescriptorLimit();
    // The cap and the limit agree: every client has its descriptors, so the
    // host never answers wrongly for want of one.
    const size_t open = DescriptorBudget::openNow();
    const size_t carried = DescriptorBudget::clientsCarried(descriptorLimit, open);
    if (options.maxConnections > carried) {
        if (options.maxConnectionsGiven) {
            say("--max-connections " + std::to_string(options.maxConnections) + " needs "
                + std::to_string(DescriptorBudget::needed(options.maxConnections, open))
                + " open files, but the limit is "
                + std::to_string(descriptorLimit) + ": it carries " + std::to_string(carried)
                + " clients at most. Give a lower --max-connections, or raise the limit (ulimit -n)");
            return eUsage;
        }
        if (carried == 0) {
            // No cap was asked for: the default one is not what is short.
            say("one client needs " + std::to_string(DescriptorBudget::needed(1, open))
                + " open files, but the limit is " + std::to_string(descriptorLimit)
                + ": it carries no client. Raise the limit (ulimit -n)");
            return eUsage;
        }
        std::fprintf(stderr, "tervane-host: the limit of %zu open files carries %zu clients: the cap is %zu\n",
                     descriptorLimit, carried, carried);
        options.maxConnections = carried;
    }
    const UniqueFd signals = takeOverSignals();
    const UniqueFd ended(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    std::string error;
    if (!signals || !ended) {
        say("cannot watch for signals");
        return eFailed;
    }
    if (!system::PhoneRoot::open(options.phoneRoot, error)) {
        say(error);
        return eFailed;
    }
    if (connectAbstract(options.socketName)) {
        say("the socket @" + options.socketName + " is in use by another server");
        return eFailed;
    }
    system::SystemProperties::set(kSocketNameProperty, options.socketName);
    system::SystemProperties::set(kMaxConnectionsProperty, std::to_string(options.maxConnections));
    if (!options.timeLimits.empty())
        system::SystemProperties::set(kTimeLimitsProperty, options.timeLimits);
    // The option, else the phone root's property, lowers the log's threshold.
    if (options.logLevel >= 0)
        system::SystemProperties::set(kLogLevelProperty, std::to_string(options.logLevel));
    const std::string logLevel = system::SystemProperties::get(kLogLevelProperty).string();
    if (logLevel.size() == 1 && logLevel[0] >= '0' && logLevel[0] <= '6')
        base::setLogLevel(logLevel[0] - '0');
    base::setPackageName(kPackageName);

    core::Platform& platform = core::Platform::getInstance();
    platform.setPackageName(kPackageName);
    declareTervanePackage();
    const int endedFd = ended.get();
    platform.setDelegationEndedListener([endedFd](const std::string& className) {
        if (className == kBackgroundService) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(endedFd, &one, sizeof one);
        }
    });
    platform.start();

    int exitCode = eClean;
    ControlChannel control([this](const std::string& line) { return handleCommand(line); });
    TcpBridge bridge(options.socketName, options.maxConnections);
    bool serving = false;
    if (!loadLibrary(error) || !control.start(options.socketName + ".control", error)
        || (!options.tcpAddress.empty() && !bridge.start(options.tcpAddress, error))) {
        say(error);
        exitCode = eFailed;
    } else {
        say("phone root " + system::PhoneRoot::getPath());
        say("control on @" + options.socketName + ".control");
        if (!options.tcpAddress.empty())
            say("bridge on 127.0.0.1:" + std::to_string(bridge.getPort()));
        platform.startPage(core::Demand(kStartServer));

        Wake wake = Wake::none;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartPatienceMillis);
        while (!serving && wake == Wake::none && std::chrono::steady_clock::now() < giveUp) {
            serving = bool(connectAbstract(options.socketName));
            if (!serving)
                wake = waitFor(signals.get(), endedFd, 20);
        }
        if (serving) {
            // The socket answers as soon as the server listens; the services
            // start just after, on the component thread. "Serving" is said
            // once they have, so that nothing sent after it is missed.
            platform.waitIdle(kCommandPatience);
            broadcastBatteryAtStart();
            say("serving on @" + options.socketName);
            do
                wake = waitFor(signals.get(), endedFd, -1);
            while (wake == Wake::none);
        } else if (wake == Wake::none) {
            say("the service did not come up on @" + options.socketName);
            exitCode = eFailed;
        }
        if (wake != Wake::ended) {
            platform.startPage(core::Demand(kStopServer));
            if (waitFor(signals.get(), endedFd, kStopPatienceMillis) != Wake::ended)
                say("the service did not stop by itself; ending it");
        }
    }
    control.stop();
    bridge.stop();
    platform.stop();
    platform.setDelegationEndedListener({});
    platform.clearDeclarations();
    unloadLibrary();

    // A joined thread can still be listed for a moment while the kernel
    // finishes it off: look again for a while before calling it left over.
    std::string left = threadsSince(threadsBefore);
    for (int look = 0; look < 100 && !left.empty(); ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = threadsSince(threadsBefore);
    }
    if (!left.empty()) {
        say("threads left: " + left);
        return eThreadsLeft;
    }
    say(exitCode == eClean ? "stopped" : "stopped after a failure");
    return exitCode;
}

} // namespace zuza::host
