#include "AdbDaemon.h"

#include "AdbWire.h"
#include "PhoneProcess.h"
#include "PortForward.h"
#include "ShellWords.h"

#include "zuza/system/PhoneRoot.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fakeadb {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kStartLimit = 15s;
constexpr int kHangPollMs = 50;

const char* const kRuvServiceAction = "com.pavex.ruv.pavexconnect.START_SERVER";
const char* const kAndroidServiceAction = "com.pavex.android.pavexconnect.INIT_SERVICE";
const char* const kRuvPackage = "RuvZeltoSync";
const char* const kAndroidPackage = "com.pavex.android.zelto.sync";
const char* const kAutomountAction = "com.zelto.action.usb.automount";
const char* const kSyncToolAction = "com.zelto.intent.action.START_PAVEXSYNCTOOL";

const std::string kUnauthorized = "device unauthorized.\n"
                                  "This adb server's $ADB_VENDOR_KEYS is not set\n"
                                  "Try 'adb kill-server' if that seems wrong.\n"
                                  "Otherwise check for a confirmation dialog on your device.";

Reply failure(const std::string& prefix, const std::string& message, int status = 1)
{
    return Reply{"", prefix + message + "\n", status};
}

std::string join(const std::vector<std::string>& words, size_t from, char separator = ' ')
{
    std::string line;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from)
            line += separator;
        line += words[i];
    }
    return line;
}

// The phone's abstract socket a forward's remote side names: the service
// sockets of both phone kinds are the emulated phone's own socket, a phone
// TCP port R is "<socket>.tcpR", any other abstract name is taken as it is.
std::optional<std::string> phoneSocketFor(const DeviceEntry& device, const std::string& remote)
{
    if (remote.rfind("localabstract:", 0) == 0) {
        const std::string name = remote.substr(std::strlen("localabstract:"));
        if (name == "pavex_sync_ruv_server" || name == "pavexsyncupserver")
            return device.socket;
        return name.empty() ? std::nullopt : std::optional(name);
    }
    if (remote.rfind("tcp:", 0) == 0) {
        const std::string port = remote.substr(4);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return device.socket + ".tcp" + port;
    }
    return std::nullopt;
}

std::optional<int> localPortOf(const std::string& local)
{
    if (local.rfind("tcp:", 0) != 0)
        return std::nullopt;
    const std::string port = local.substr(4);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(port);
    return value <= 65535 ? std::optional(value) : std::nullopt;
}

} // namespace

AdbDaemon::AdbDaemon(std::string stateFolder, int port, std::string programFolder)
    : m_stateFolder(std::move(stateFolder)), m_port(port), m_programFolder(std::move(programFolder))
{ }

AdbDaemon::~AdbDaemon() = default;

void AdbDaemon::log(const std::string& line) const
{
    std::ofstream(m_stateFolder + "/daemon.log", std::ios::app) << line << '\n';
}

// A phone root that does not exist yet (or an empty folder) becomes a fresh
// one, made as tervane-host makes it, before anything (an install) writes
// into it: a folder holding only the install's files would be refused by
// the host.
void AdbDaemon::freshRoot(const DeviceEntry& device) const
{
    const auto needed = [&device] {
        std::error_code error;
        return !device.root.empty() && (!fs::exists(device.root, error) || fs::is_empty(device.root, error));
    };
    if (!needed())
        return;
    static std::mutex making;
    const std::scoped_lock lock(making);
    if (!needed())
        return;
    std::string failure;
    if (zuza::system::PhoneRoot::prepare(device.root, failure))
        log("made a fresh phone root " + device.root + " for " + device.serial);
    else
        log("cannot make the phone root of " + device.serial + ": " + failure);
}

std::optional<DeviceEntry> AdbDaemon::readDevice(const std::string& serial) const
{
    // A serial comes from the client: it names a file of the devices folder
    // or none, never a path elsewhere nor a temporary file being written.
    if (serial.empty() || serial[0] == '.' || serial.find('/') != std::string::npos
        || serial.find(".tmp") != std::string::npos)
        return std::nullopt;
    // Opened once and read whole: a device file is replaced by a rename, so
    // this reads the old file or the new one, and a removed one not at all.
    // Read defaults in its place would turn an unplug into a phone in the
    // state "device".
    auto values = readExistingKeyValues(m_stateFolder + "/devices/" + serial);
    if (!values)
        return std::nullopt;
    // A phone in its bootloader (fastboot or Tud mode) answers fake-fastboot,
    // not adb.
    const auto mode = values->find("mode");
    if (mode != values->end() && (mode->second == "fastboot" || mode->second == "tud"))
        return std::nullopt;
    DeviceEntry entry;
    entry.serial = serial;
    entry.values = std::move(*values);
    entry.root = entry.values["root"];
    if (!entry.values["socket"].empty())
        entry.socket = entry.values["socket"];
    if (!entry.values["state"].empty())
        entry.state = entry.values["state"];
    freshRoot(entry);
    return entry;
}

std::map<std::string, DeviceEntry> AdbDaemon::readDevices() const
{
    std::map<std::string, DeviceEntry> devices;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(m_stateFolder + "/devices", error)) {
        const std::string serial = file.path().filename().string();
        if (auto entry = readDevice(serial))
            devices[serial] = std::move(*entry);
    }
    return devices;
}

void AdbDaemon::reconcile()
{
    const auto devices = readDevices();
    std::list<Forward> endedForwards;
    std::map<std::string, Phone> endedPhones;
    {
        const std::scoped_lock lock(m_lock);
        for (auto it = m_forwards.begin(); it != m_forwards.end();) {
            auto next = std::next(it);
            if (!devices.count(it->serial))
                endedForwards.splice(endedForwards.end(), m_forwards, it);
            it = next;
        }
        for (auto it = m_phones.begin(); it != m_phones.end();) {
            if (!devices.count(it->first)) {
                log("unplugged " + it->first);
                endedPhones.insert(m_phones.extract(it++));
            } else {
                ++it;
            }
        }
    }
    // Ended outside the lock: a host may take a while to stop.
}

int AdbDaemon::run()
{
    ::signal(SIGPIPE, SIG_IGN);
    std::error_code ignored;
    fs::create_directories(m_stateFolder + "/devices", ignored);
    m_listener = listenLoopback(m_port);
    if (m_listener < 0) {
        log("cannot listen on tcp:" + std::to_string(m_port) + ": " + std::strerror(errno));
        return 1;
    }
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(watch, (m_stateFolder + "/devices").c_str(),
                        IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE);
    log("listening on tcp:" + std::to_string(m_port));

    while (!m_stopping) {
        pollfd fds[3] = {{m_listener, POLLIN, 0}, {watch, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 3, 200) < 0 && errno != EINTR)
            break;
        if (fds[1].revents) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) { }
            reconcile();
        }
        if (fds[0].revents && !m_stopping) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                auto client = std::make_unique<Client>();
                client->fd = fd;
                Client* raw = client.get();
                client->thread = std::thread([this, raw] { serve(*raw); });
                m_clients.push_back(std::move(client));
            }
        }
        m_clients.remove_if([](const std::unique_ptr<Client>& client) {
            if (!client->done)
                return false;
            client->thread.join();
            return true;
        });
    }

    // kill-server: the port closes before the client is answered.
    ::close(m_listener);
    {
        const std::scoped_lock lock(m_stopLock);
        m_listenerClosed = true;
    }
    m_stopped.notify_all();
    for (auto& client : m_clients) {
        ::shutdown(client->fd, SHUT_RDWR);
        client->thread.join();
    }
    m_clients.clear();
    std::list<Forward> forwards;
    std::map<std::string, Phone> phones;
    {
        const std::scoped_lock lock(m_lock);
        forwards.swap(m_forwards);
        phones.swap(m_phones);
    }
    forwards.clear();
    phones.clear();
    ::close(watch);
    ::close(m_wake);
    log("stopped");
    return 0;
}

void AdbDaemon::serve(Client& client)
{
    const auto request = receiveRequest(client.fd);
    if (request && !request->empty()) {
        const std::string serial = (*request)[0];
        const std::vector<std::string> command(request->begin() + 1, request->end());
        if (!command.empty() && command[0] == "kill-server") {
            // As Debian's server whose exit hangs: no answer, the port held.
            std::error_code error;
            while (fs::exists(m_stateFolder + "/kill-server.hang", error))
                std::this_thread::sleep_for(std::chrono::milliseconds(kHangPollMs));
            m_stopping = true;
            const uint64_t one = 1;
            (void)!::write(m_wake, &one, sizeof one);
            std::unique_lock lock(m_stopLock);
            m_stopped.wait(lock, [this] { return m_listenerClosed; });
            sendFrame(client.fd, Frame::Exit, "0");
        } else {
            const Reply reply = handle(client.fd, serial, command);
            if (reply.status >= 0) {
                if (!reply.out.empty())
                    sendFrame(client.fd, Frame::Output, reply.out);
                if (!reply.err.empty())
                    sendFrame(client.fd, Frame::Error, reply.err);
                sendFrame(client.fd, Frame::Exit, std::to_string(reply.status));
            }
        }
    }
    ::close(client.fd);
    client.done = true;
}

namespace {

// Whether the phone's device file lists the command word under
// "hang.commands" (words apart by blanks).
bool hangs(const DeviceEntry& device, const std::string& verb)
{
    const auto listed = device.values.find("hang.commands");
    if (verb.empty() || listed == device.values.end())
        return false;
    std::istringstream words(listed->second);
    std::string word;
    while (words >> word) {
        if (word == verb)
            return true;
    }
    return false;
}

} // namespace

bool AdbDaemon::clientGone(int fd) const
{
    if (m_stopping)
        return true;
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, kHangPollMs) > 0;
}

std::optional<DeviceEntry> AdbDaemon::resolve(int fd, const std::string& serial, std::string& error, bool& abandoned,
                                              const std::string& verb)
{
    abandoned = false;
    bool holding = false;
    for (;;) {
        // Read afresh each round: the answer to a held command is the
        // phone's state when it is let go, an unplug included.
        std::optional<DeviceEntry> device;
        if (serial.empty()) {
            auto devices = readDevices();
            if (devices.empty()) {
                error = "no devices/emulators found";
                return std::nullopt;
            }
            if (devices.size() > 1) {
                error = "more than one device/emulator";
                return std::nullopt;
            }
            device = std::move(devices.begin()->second);
        } else {
            device = readDevice(serial);
            if (!device) {
                error = "device '" + serial + "' not found";
                return std::nullopt;
            }
        }
        if (device->state == "offline") {
            error = "device offline";
            return std::nullopt;
        }
        if (device->state == "unauthorized") {
            error = kUnauthorized;
            return std::nullopt;
        }
        if (device->state != "hang" && !hangs(*device, verb))
            return device;
        // A phone that never answers (or never answers this command): the
        // command waits until the client gives up or the phone's state
        // changes, its unplugging too. Said once it holds, so that a test
        // can change the phone knowing the command is held.
        if (!holding) {
            holding = true;
            log("holding " + verb + " for " + device->serial);
        }
        if (clientGone(fd)) {
            abandoned = true;
            return std::nullopt;
        }
    }
}

Reply AdbDaemon::handle(int fd, const std::string& serial, const std::vector<std::string>& command)
{
    if (command.empty())
        return failure("adb: ", "usage: unknown command");
    const std::string& verb = command[0];
    if (verb == "start-server")
        return {};
    if (verb == "devices") {
        std::string out = "List of devices attached\n";
        for (const auto& [name, device] : readDevices())
            out += name + "\t" + (device.state == "hang" ? std::string("device") : device.state) + "\n";
        return {out + "\n", "", 0};
    }
    if (verb == "forward")
        return forward(fd, serial, command);
    if (verb == "install")
        return install(fd, serial, command);
    if (verb == "wait-for-device")
        return waitForDevice(fd, serial);

    std::string error;
    bool abandoned = false;
    const auto device = resolve(fd, serial, error, abandoned, verb);
    if (abandoned)
        return {"", "", -1};
    if (verb == "get-state" || verb == "get-serialno" || verb == "shell") {
        if (!device)
            return failure("error: ", error);
        if (verb == "get-state")
            return {"device\n", "", 0};
        if (verb == "get-serialno")
            return {device->serial + "\n", "", 0};
        return shell(*device, join(command, 1));
    }
    if (verb == "reboot" && command.size() == 2 && command[1] == "oem-78") {
        if (!device)
            return failure("error: ", error);
        return rebootToTud(*device);
    }
    if (verb == "pull") {
        if (!device)
            return failure("adb: error: ", error);
        return pull(*device, command);
    }
    return failure("adb: ", "unknown command " + verb);
}

namespace {

std::string baseName(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct PullCount
{
    int files = 0;
    size_t bytes = 0;
};

// Copies a phone file or folder to a local path, as adb's sync does: a folder
// arrives whole, each file written to a temporary name and renamed.
bool pullEntry(const std::string& root, const std::string& phonePath, const fs::path& local, PullCount& count,
               std::string& error)
{
    if (const auto names = listPhoneFolder(root, phonePath)) {
        std::error_code made;
        fs::create_directories(local, made);
        if (made) {
            error = "cannot create '" + local.string() + "': " + made.message();
            return false;
        }
        const std::string prefix = phonePath.back() == '/' ? phonePath : phonePath + "/";
        for (const auto& name : *names) {
            if (!pullEntry(root, prefix + name, local / name, count, error))
                return false;
        }
        return true;
    }
    const auto bytes = readPhoneFile(root, phonePath);
    if (!bytes) {
        error = "failed to stat remote object '" + phonePath + "': " + std::strerror(errno);
        return false;
    }
    const fs::path temporary = local.string() + ".pull" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes->data(), std::streamsize(bytes->size()));
        if (!file.flush()) {
            error = "cannot create '" + local.string() + "': " + std::strerror(errno);
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code moved;
    fs::rename(temporary, local, moved);
    if (moved) {
        error = "cannot create '" + local.string() + "': " + moved.message();
        return false;
    }
    ++count.files;
    count.bytes += bytes->size();
    return true;
}

} // namespace

Reply AdbDaemon::pull(const DeviceEntry& device, const std::vector<std::string>& command)
{
    std::vector<std::string> paths;
    for (size_t i = 1; i < command.size(); ++i) {
        if (!command[i].empty() && command[i][0] != '-')
            paths.push_back(command[i]);
    }
    if (paths.empty())
        return failure("adb: ", "pull requires an argument");
    const fs::path target = paths.size() > 1 ? fs::path(paths.back()) : fs::current_path();
    if (paths.size() > 1)
        paths.pop_back();
    std::error_code ignored;
    const bool intoFolder = fs::is_directory(target, ignored);
    std::string out;
    for (const auto& source : paths) {
        PullCount count;
        std::string error;
        const fs::path local = intoFolder ? target / baseName(source) : target;
        if (!pullEntry(device.root, source, local, count, error))
            return Reply{out, "adb: error: " + error + "\n", 1};
        out += source + ": " + std::to_string(count.files) + " file" + (count.files == 1 ? "" : "s") +
               " pulled, 0 skipped. (" + std::to_string(count.bytes) + " bytes)\n";
    }
    return {out, "", 0};
}

Reply AdbDaemon::waitForDevice(int fd, const std::string& serial)
{
    bool holding = false;
    for (;;) {
        bool ready = false;
        if (serial.empty()) {
            const auto devices = readDevices();
            ready = devices.size() == 1 && devices.begin()->second.state == "device";
        } else if (const auto device = readDevice(serial)) {
            ready = device->state == "device";
        }
        if (ready)
            return {};
        if (!holding) {
            holding = true;
            log("holding wait-for-device" + (serial.empty() ? std::string() : " for " + serial));
        }
        if (clientGone(fd))
            return {"", "", -1};
    }
}

Reply AdbDaemon::forward(int fd, const std::string& serial, const std::vector<std::string>& command)
{
    const std::string prefix = "adb: error: ";
    const std::vector<std::string> arguments(command.begin() + 1, command.end());
    if (!arguments.empty() && arguments[0] == "--list") {
        std::string out;
        const std::scoped_lock lock(m_lock);
        for (const Forward& f : m_forwards)
            out += f.serial + " tcp:" + std::to_string(f.localPort) + " " + f.remote + "\n";
        return {out, "", 0};
    }
    std::string error;
    bool abandoned = false;
    const auto device = resolve(fd, serial, error, abandoned, command[0]);
    if (abandoned)
        return {"", "", -1};
    if (!device)
        return failure(prefix, error);

    if (!arguments.empty() && arguments[0] == "--remove-all") {
        std::list<Forward> ended;
        const std::scoped_lock lock(m_lock);
        for (auto it = m_forwards.begin(); it != m_forwards.end();) {
            auto next = std::next(it);
            if (it->serial == device->serial)
                ended.splice(ended.end(), m_forwards, it);
            it = next;
        }
        return {};
    }
    if (arguments.size() == 2 && arguments[0] == "--remove") {
        const auto port = localPortOf(arguments[1]);
        std::list<Forward> ended;
        const std::scoped_lock lock(m_lock);
        for (auto it = m_forwards.begin(); it != m_forwards.end(); ++it) {
            if (port && it->localPort == *port) {
                ended.splice(ended.end(), m_forwards, it);
                return {};
            }
        }
        return failure(prefix, "listener '" + arguments[1] + "' not found");
    }
    size_t first = 0;
    bool noRebind = false;
    if (!arguments.empty() && arguments[0] == "--no-rebind") {
        noRebind = true;
        first = 1;
    }
    if (arguments.size() != first + 2)
        return failure(prefix, "usage: adb forward LOCAL REMOTE");
    const auto local = localPortOf(arguments[first]);
    const std::string& remote = arguments[first + 1];
    const auto phoneSocket = phoneSocketFor(*device, remote);
    if (!local || !phoneSocket)
        return failure(prefix, "cannot bind listener: unknown socket specification");

    std::list<Forward> ended;
    const std::scoped_lock lock(m_lock);
    for (auto it = m_forwards.begin(); it != m_forwards.end(); ++it) {
        if (*local != 0 && it->localPort == *local) {
            if (noRebind)
                return failure(prefix, "cannot rebind existing socket");
            // Rebinding: the old listener goes first so the port is free again.
            ended.splice(ended.end(), m_forwards, it);
            break;
        }
    }
    ended.clear();
    const int listener = listenLoopback(*local);
    if (listener < 0)
        return failure(prefix, std::string("cannot bind listener: ") + std::strerror(errno));
    Forward f;
    f.serial = device->serial;
    f.localPort = boundPort(listener);
    f.remote = remote;
    // The service socket is the Android application's too: its front goes
    // with the forward.
    std::optional<FrontContext> front;
    if (*phoneSocket == device->socket) {
        front.emplace();
        front->phoneRoot = device->root;
        front->log = [this, serial = device->serial](const std::string& note) { log(note + " (" + serial + ")"); };
        const auto scripted = [&](const char* key) {
            const auto found = device->values.find(key);
            return found == device->values.end() ? std::string() : found->second;
        };
        front->screenLocked = scripted("screen.locked") == "yes";
        std::istringstream failing(scripted("service.failure"));
        for (std::string path; failing >> path;)
            front->failing.push_back(path);
    }
    f.relay = std::make_unique<PortForward>(listener, *phoneSocket, std::move(front));
    log("forward tcp:" + std::to_string(f.localPort) + " " + remote + " -> @" + *phoneSocket);
    const std::string out = *local == 0 ? std::to_string(f.localPort) + "\n" : std::string();
    m_forwards.push_back(std::move(f));
    return {out, "", 0};
}

Reply AdbDaemon::install(int fd, const std::string& serial, const std::vector<std::string>& command)
{
    std::string path;
    bool replace = false;
    for (size_t i = 1; i < command.size(); ++i) {
        if (command[i] == "-r")
            replace = true;
        else if (!command[i].empty() && command[i][0] != '-')
            path = command[i];
    }
    std::string error;
    bool abandoned = false;
    const auto device = resolve(fd, serial, error, abandoned, command[0]);
    if (abandoned)
        return {"", "", -1};
    if (!device)
        return {"Performing Push Install\nadb: error: failed to get feature set: " + error + "\n",
                "error: " + error + "\n", 255};

    const std::string performing = "Performing Streamed Install\n";
    auto failed = [&](const std::string& text) {
        return Reply{performing, "adb: failed to install " + path + ": Failure [" + text + "]\n", 1};
    };
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored))
        return failure("adb: ", "failed to stat " + path + ": No such file or directory");
    KeyValues package = readKeyValues(path);
    const std::string name = package["package"];
    if (name.empty())
        return failed("INSTALL_PARSE_FAILED_NOT_APK: Failed to parse " + path);
    if (const auto scripted = device->values.find("install.failure");
        scripted != device->values.end() && !scripted->second.empty())
        return failed(scripted->second);

    const std::string packagesPath = device->root + "/data/system/packages.prop";
    KeyValues installed = readKeyValues(packagesPath);
    const bool present = installed.count(name + ".versionName") || installed.count(name + ".versionCode");
    if (present && !replace)
        return failed("INSTALL_FAILED_ALREADY_EXISTS: Attempt to re-install " + name + " without first uninstalling.");
    const auto certificate = installed.find(name + ".certificate");
    if (present && certificate != installed.end() && !package["certificate"].empty() &&
        certificate->second != package["certificate"])
        return failed("INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES: Package " + name +
                      " signatures do not match the previously installed version; ignoring!");
    installed[name + ".versionName"] = package["versionName"];
    installed[name + ".versionCode"] = package["versionCode"].empty() ? "0" : package["versionCode"];
    if (!package["certificate"].empty())
        installed[name + ".certificate"] = package["certificate"];
    if (name == kAndroidPackage) {
        // tervane-host plays the Android application on an emulated phone
        // and reports its version under its own package name.
        installed[std::string(kRuvPackage) + ".versionName"] = installed[name + ".versionName"];
        installed[std::string(kRuvPackage) + ".versionCode"] = installed[name + ".versionCode"];
    }
    if (!writeKeyValues(packagesPath, installed))
        return failed("INSTALL_FAILED_INSUFFICIENT_STORAGE");
    log("installed " + name + " " + package["versionName"] + " on " + device->serial);
    return {performing + "Success\n", "", 0};
}

// The maker's reboot into its update mode: the phone leaves adb for
// fake-fastboot (its device file says mode=tud).
Reply AdbDaemon::rebootToTud(const DeviceEntry& device)
{
    KeyValues values = device.values;
    values["mode"] = "tud";
    if (!writeKeyValues(m_stateFolder + "/devices/" + device.serial, values))
        return {"", "reboot: Operation not permitted\n", 1};
    log("rebooted " + device.serial + " into Tud mode");
    return {};
}

Reply AdbDaemon::shell(const DeviceEntry& device, const std::string& line)
{
    std::string error;
    const auto parsed = parseShellLine(line, error);
    if (!parsed)
        return {"", "/system/bin/sh: " + error + "\n", 1};
    const std::vector<std::string>& words = parsed->words;
    if (words.empty())
        return {};
    const std::string& program = words[0];
    Reply reply;
    if (program == "getprop") {
        const KeyValues properties = phoneProperties(device.root);
        if (words.size() == 1) {
            for (const auto& [key, value] : properties)
                reply.out += "[" + key + "]: [" + value + "]\n";
        } else {
            const auto found = properties.find(words[1]);
            if (found != properties.end())
                reply.out = found->second + "\n";
            else if (words[1] == "sys.boot_completed")
                reply.out = "1\n";
            else
                reply.out = (words.size() > 2 ? words[2] : std::string()) + "\n";
        }
    } else if (program == "pm") {
        reply = packageManager(device, words);
    } else if (program == "am") {
        reply = activityManager(device, words);
    } else if (program == "cat") {
        for (size_t i = 1; i < words.size(); ++i) {
            const auto bytes = readPhoneFile(device.root, words[i]);
            if (bytes) {
                reply.out += *bytes;
            } else {
                reply.err += "cat: " + words[i] + ": " + std::strerror(errno) + "\n";
                reply.status = 1;
            }
        }
    } else if ((program == "reboot" || program == "/system/bin/reboot") && words.size() == 2 && words[1] == "oem-78") {
        return rebootToTud(device);
    } else if (program == "echo") {
        size_t first = 1;
        bool newline = true;
        if (words.size() > 1 && words[1] == "-n") {
            newline = false;
            first = 2;
        }
        reply.out = join(words, first) + (newline ? "\n" : "");
    } else {
        return {"", "/system/bin/sh: " + program + ": not found\n", 127};
    }
    if (!parsed->redirect.empty()) {
        if (!writePhoneFile(device.root, parsed->redirect, reply.out))
            return {"", "/system/bin/sh: can't create " + parsed->redirect + ": " + std::strerror(errno) + "\n", 1};
        reply.out.clear();
    }
    return reply;
}

Reply AdbDaemon::packageManager(const DeviceEntry& device, const std::vector<std::string>& words)
{
    if (words.size() != 3 || words[1] != "path")
        return {"", "Error: unknown command\n", 1};
    const std::string& name = words[2];
    const KeyValues installed = readKeyValues(device.root + "/data/system/packages.prop");
    if (!installed.count(name + ".versionName") && !installed.count(name + ".versionCode"))
        return {"", "", 1};
    const auto system = installed.find(name + ".system");
    if (system != installed.end() && system->second == "1")
        return {"package:/system/app/" + name + "/" + name + ".apk\n", "", 0};
    return {"package:/data/app/" + name + "-1/base.apk\n", "", 0};
}

Reply AdbDaemon::activityManager(const DeviceEntry& device, const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return {"", "Error: no command\n", 1};
    std::string action;
    bool extras = false;
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "-a" && i + 1 < words.size())
            action = words[++i];
        else if (words[i].rfind("--e", 0) == 0)
            extras = true;
    }
    const std::string intent = "Intent { act=" + action + (words[1] == "broadcast" ? " flg=0x400000" : "") +
                               (extras ? " (has extras)" : "") + " }";
    if (words[1] == "startservice") {
        Reply reply{"Starting service: " + intent + "\n", "", 0};
        const KeyValues installed = readKeyValues(device.root + "/data/system/packages.prop");
        const std::string package = action == kRuvServiceAction       ? kRuvPackage
                                    : action == kAndroidServiceAction ? kAndroidPackage
                                                                      : "";
        if (package.empty() || !installed.count(package + ".versionName")) {
            reply.out += "Error: Not found; no service started.\n";
            return reply;
        }
        if (!startHost(device))
            log("tervane-host did not come up for " + device.serial);
        return reply;
    }
    if (words[1] == "broadcast") {
        if (action == kAutomountAction) {
            // Delivered through the host's control channel while it runs.
            const int control = connectAbstract(device.socket + ".control");
            if (control >= 0) {
                const std::string command = "usb automount\n";
                if (writeAll(control, command.data(), command.size())) {
                    char c = 0;
                    while (::recv(control, &c, 1, 0) == 1 && c != '\n') { }
                }
                ::close(control);
            }
        } else if (action == kSyncToolAction) {
            if (!startSyncTool(device))
                log("fake-synctool did not come up for " + device.serial);
        }
        return {"Broadcasting: " + intent + "\nBroadcast completed: result=0\n", "", 0};
    }
    return {"", "Error: unknown command '" + words[1] + "'\n", 1};
}

std::string AdbDaemon::phoneLog(const DeviceEntry& device, const std::string& name) const
{
    const std::string folder = m_stateFolder + "/phones/" + device.serial;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder + "/" + name;
}

bool AdbDaemon::startHost(const DeviceEntry& device)
{
    const std::scoped_lock start(m_startLock);
    {
        const std::scoped_lock lock(m_lock);
        Phone& phone = m_phones[device.serial];
        if (phone.host && phone.host->running())
            return true;
    }
    const char* override = std::getenv("FAKE_ADB_TERVANE_HOST");
    const std::string program = override && *override ? override : m_programFolder + "/tervane-host";
    auto host = std::make_unique<PhoneProcess>(
        program, std::vector<std::string>{"--phone-root", device.root, "--socket", device.socket},
        phoneLog(device, "host.log"));
    const bool serving = host->waitUntilListening(device.socket, kStartLimit);
    log("tervane-host " + std::to_string(host->pid()) + " for " + device.serial + (serving ? " serving" : " failed"));
    std::unique_ptr<PhoneProcess> unplugged; // ended outside the lock
    const std::scoped_lock lock(m_lock);
    // Unplugged meanwhile: the host goes with the phone.
    if (!readDevice(device.serial)) {
        unplugged = std::move(host);
        return false;
    }
    m_phones[device.serial].host = std::move(host);
    return serving;
}

bool AdbDaemon::startSyncTool(const DeviceEntry& device)
{
    const std::scoped_lock start(m_startLock);
    {
        const std::scoped_lock lock(m_lock);
        Phone& phone = m_phones[device.serial];
        if (phone.syncTool && phone.syncTool->running())
            return true;
    }
    const char* override = std::getenv("FAKE_ADB_SYNCTOOL");
    const std::string program = override && *override ? override : m_programFolder + "/fake-synctool";
    if (::access(program.c_str(), X_OK) != 0)
        return false;
    auto tool = std::make_unique<PhoneProcess>(
        program, std::vector<std::string>{"--phone-root", device.root, "--socket", device.socket},
        phoneLog(device, "synctool.log"));
    const bool serving = tool->waitUntilListening(device.socket + ".tcp7890", kStartLimit);
    log("fake-synctool " + std::to_string(tool->pid()) + " for " + device.serial + (serving ? " serving" : " failed"));
    std::unique_ptr<PhoneProcess> unplugged; // ended outside the lock
    const std::scoped_lock lock(m_lock);
    if (!readDevice(device.serial)) {
        unplugged = std::move(tool);
        return false;
    }
    m_phones[device.serial].syncTool = std::move(tool);
    return serving;
}

} // namespace fakeadb
