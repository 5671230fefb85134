#pragma once
// The fake adb's server: it listens on 127.0.0.1 at the adb server port,
// reads the plugged phones from the state folder ("devices/<serial>" files),
// answers the client's commands with Debian adb 29.0.6's texts and exit
// statuses, keeps the port forwards, and starts and ends the programs that
// run on each emulated phone. A phone whose file goes away is unplugged: its
// forwards, its host and its sync tool end. See FakeAdb.md.
#include "PhoneFiles.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fakeadb {

class PhoneProcess;
class PortForward;

struct DeviceEntry
{
    std::string serial;
    std::string root;
    std::string socket = "pavex_sync_ruv_server";
    std::string state = "device";
    KeyValues values;
};

struct Reply
{
    std::string out;
    std::string err;
    int status = 0;
};

class AdbDaemon
{
public:
    AdbDaemon(std::string stateFolder, int port, std::string programFolder);
    ~AdbDaemon();
    AdbDaemon(const AdbDaemon&) = delete;
    AdbDaemon& operator=(const AdbDaemon&) = delete;

    // Serves until kill-server; the process's exit code.
    int run();

private:
    struct Phone
    {
        std::unique_ptr<PhoneProcess> host;
        std::unique_ptr<PhoneProcess> syncTool;
    };
    struct Forward
    {
        std::string serial;
        int localPort = 0;
        std::string remote;
        std::unique_ptr<PortForward> relay;
    };
    struct Client
    {
        int fd = -1;
        std::atomic<bool> done{false};
        std::thread thread;
    };

    std::map<std::string, DeviceEntry> readDevices() const;
    // The phone's device file as it reads now, opened by name: nothing once
    // it is unplugged (or for a serial that names no device file).
    std::optional<DeviceEntry> readDevice(const std::string& serial) const;
    void freshRoot(const DeviceEntry& device) const;
    void reconcile();
    void serve(Client& client);
    Reply handle(int fd, const std::string& serial, const std::vector<std::string>& command);

    // The device a command (its first word: verb) is addressed to; empty
    // with the error text (or with abandoned set when the client went away
    // while it hung). A command the phone holds says "holding VERB for
    // SERIAL" in the log once, and is answered from the device file as it
    // reads when it is let go.
    std::optional<DeviceEntry> resolve(int fd, const std::string& serial, std::string& error, bool& abandoned,
                                       const std::string& verb = {});
    bool clientGone(int fd) const;

    Reply forward(int fd, const std::string& serial, const std::vector<std::string>& command);
    Reply install(int fd, const std::string& serial, const std::vector<std::string>& command);
    Reply waitForDevice(int fd, const std::string& serial);
    Reply pull(const DeviceEntry& device, const std::vector<std::string>& command);
    Reply shell(const DeviceEntry& device, const std::string& line);
    Reply rebootToTud(const DeviceEntry& device);
    Reply activityManager(const DeviceEntry& device, const std::vector<std::string>& words);
    Reply packageManager(const DeviceEntry& device, const std::vector<std::string>& words);
    bool startHost(const DeviceEntry& device);
    bool startSyncTool(const DeviceEntry& device);
    std::string phoneLog(const DeviceEntry& device, const std::string& name) const;
    void log(const std::string& line) const;

    const std::string m_stateFolder;
    const int m_port;
    const std::string m_programFolder;
    int m_listener = -1;
    int m_wake = -1;
    std::atomic<bool> m_stopping{false};
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_listenerClosed = false;

    mutable std::mutex m_lock; // phones and forwards
    std::map<std::string, Phone> m_phones;
    std::list<Forward> m_forwards;
    // One phone program starts at a time, so two start requests never make two.
    std::mutex m_startLock;
    std::list<std::unique_ptr<Client>> m_clients;
};

} // namespace fakeadb
