// usb-plug: a program on umockdev's mocked USB bus, whose record's devices are
// plugged and unplugged on lines of standard input (see UsbPlug.md).
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<pid_t> childPid{0};
// A signal that came before the program ran, passed on once it does.
std::atomic<int> signalBeforeChild{0};

// Either this sees the program's ID or the code that sets it sees the
// signal (the order of the two stores and loads is the same on both
// sides): a signal is never dropped, at worst passed on twice.
void passOn(int signalNumber)
{
    signalBeforeChild.store(signalNumber);
    if (const pid_t child = childPid.load(); child > 0)
        ::kill(child, signalNumber);
}

// The sysfs paths of the record's devices ("P:" lines), in their order.
std::vector<std::string> devicePaths(const std::string& record)
{
    std::ifstream in(record);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("P: ", 0) == 0)
            paths.push_back("/sys" + line.substr(3));
    }
    return paths;
}

class Bus
{
public:
    explicit Bus(std::string record) : m_record(std::move(record)), m_paths(devicePaths(m_record))
    {
        m_testbed = umockdev_testbed_new();
    }
    ~Bus() { close(); }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    bool plug()
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_testbed || m_plugged)
            return m_testbed != nullptr;
        GError* error = nullptr;
        if (!umockdev_testbed_add_from_file(m_testbed, m_record.c_str(), &error)) {
            std::fprintf(stderr, "usb-plug: %s: %s\n", m_record.c_str(), error ? error->message : "not read");
            if (error)
                g_error_free(error);
            return false;
        }
        m_plugged = true;
        std::fputs("usb-plug: plugged\n", stderr);
        return true;
    }

    void unplug()
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_testbed || !m_plugged)
            return;
        // Children first: the record lists a device before what hangs below it.
        for (auto path = m_paths.rbegin(); path != m_paths.rend(); ++path) {
            umockdev_testbed_uevent(m_testbed, path->c_str(), "remove");
            umockdev_testbed_remove_device(m_testbed, path->c_str());
        }
        m_plugged = false;
        std::fputs("usb-plug: unplugged\n", stderr);
    }

    bool hasDevices() const { return !m_paths.empty(); }

    // Removes the bus; later plugs and unplugs do nothing.
    void close()
    {
        const std::scoped_lock lock(m_mutex);
        if (m_testbed)
            g_object_unref(m_testbed);
        m_testbed = nullptr;
    }

private:
    std::string m_record;
    std::vector<std::string> m_paths;
    UMockdevTestbed* m_testbed = nullptr;
    std::mutex m_mutex;
    bool m_plugged = false;
};

// The processes whose parent is this one (the program, and what came back
// to this process when its parent went).
std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        const char* name = entry->d_name;
        if (*name < '0' || *name > '9')
            continue;
        // Read with read(2): a process that ended since the folder was
        // listed fails the read (ESRCH), which a C++ stream would throw as
        // an uncaught failure.
        const int fd = ::open((std::string("/proc/") + name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[1024];
        const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (got <= 0)
            continue;
        const std::string text(buffer, std::size_t(got));
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            found.push_back(pid_t(std::atol(name)));
    }
    ::closedir(proc);
    return found;
}

int usage()
{
    std::fputs("usage: usb-plug [--plugged] RECORD -- PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The bus' events are sent from here through umockdev's preload library
    // too: without it, the mocked devices' paths are looked for in the
    // machine's own /sys. Started again with it, as umockdev-wrapper does.
    // In front of it, our own library sends the calls on paths it never
    // redirects straight to the C library (see direct_paths.c).
    const char* loaded = std::getenv("LD_PRELOAD");
    if (!loaded || !std::strstr(loaded, "umockdev-preload")) {
        std::string preload = USBPLUG_DIRECT_PATHS ":libumockdev-preload.so.0";
        if (loaded && *loaded)
            preload += std::string(":") + loaded;
        ::setenv("LD_PRELOAD", preload.c_str(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("usb-plug: /proc/self/exe");
        return 1;
    }

    bool plugged = false;
    int at = 1;
    if (at < argc && std::strcmp(argv[at], "--plugged") == 0) {
        plugged = true;
        ++at;
    }
    if (at + 2 >= argc || std::strcmp(argv[at + 1], "--") != 0)
        return usage();
    const std::string record = argv[at];
    char** program = argv + at + 2;
    if (!std::ifstream(record)) {
        std::fprintf(stderr, "usb-plug: %s: cannot be read\n", record.c_str());
        return 2;
    }

    // The bus: UMOCKDEV_DIR is set here; the program and whatever it starts
    // inherit it and the preload library.
    Bus bus(record);
    if (!bus.hasDevices()) {
        std::fprintf(stderr, "usb-plug: %s: no device in the record\n", record.c_str());
        return 2;
    }
    if (plugged && !bus.plug())
        return 1;
    // The signals that end the program are held from here until the
    // program runs, so that one sent in between reaches it instead of
    // being dropped; the program starts with them unblocked whatever this
    // process was started with, or they would never reach it.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&quitSignals, signalNumber);
    ::sigprocmask(SIG_BLOCK, &quitSignals, nullptr);
    struct sigaction action = {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);

    // What the program starts detached comes back here once its parent
    // goes, so that it ends with the program.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("usb-plug: fork");
        return 1;
    }
    if (child == 0) {
        // Until the program runs, a signal ends this copy as it would end
        // the program.
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
            ::signal(signalNumber, SIG_DFL);
        ::sigprocmask(SIG_UNBLOCK, &quitSignals, nullptr);
        ::execvp(program[0], program);
        std::fprintf(stderr, "usb-plug: %s: %s\n", program[0], std::strerror(errno));
        ::_exit(127);
    }
    childPid.store(child);
    if (const int early = signalBeforeChild.load(); early != 0)
        ::kill(child, early);
    ::sigprocmask(SIG_UNBLOCK, &quitSignals, nullptr);

    // Lines of standard input plug and unplug until it ends; the thread is
    // left behind when the program ends first.
    std::thread([&bus] {
        for (std::string line; std::getline(std::cin, line);) {
            if (line.empty() || line == "plug")
                bus.plug();
            else if (line == "unplug")
                bus.unplug();
            else
                std::fprintf(stderr, "usb-plug: %s: neither plug nor unplug\n", line.c_str());
        }
    }).detach();

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("usb-plug: waitpid");
            return 1;
        }
    }
    childPid.store(0);
    // What the program left running is asked to end, and waited for.
    std::set<pid_t> asked;
    for (;;) {
        for (const pid_t pid : childProcesses()) {
            if (asked.insert(pid).second)
                ::kill(pid, SIGTERM);
        }
        const pid_t ended = ::waitpid(-1, nullptr, WNOHANG);
        if (ended < 0 && errno == ECHILD)
            break;
        if (ended <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bus.close();
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
