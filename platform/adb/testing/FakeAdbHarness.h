#pragma once
// The fake adb for tests: a state folder of its own (a temporary folder), a
// server port reserved for it, and the plugging of emulated phones. exportEnvironment()
// makes every adb started from this process afterwards (the framework's
// runner, a child) use this fake's state and port. The destructor stops the
// daemon (kill-server) and removes the folder.
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace fakeadb_test {

// A TCP port on 127.0.0.1 that no other program is handed while this lives:
// a socket bound to it with SO_REUSEADDR that never listens keeps it out of
// every ephemeral pick (bind to port 0, outgoing connections), while a server
// that sets SO_REUSEADDR itself, as adb's and the fake's do, can still listen
// on it. A port merely found free is free only until the next pick, and two
// harnesses sharing one server port stop each other's servers.
class PortReservation
{
public:
    PortReservation();
    ~PortReservation();
    PortReservation(const PortReservation&) = delete;
    PortReservation& operator=(const PortReservation&) = delete;

    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A range of local TCP ports for the forwards of the device framework's port
// table (CONDUO_FIRST_LOCAL_PORT), below the framework's limit of 20000 and
// so outside the kernel's ephemeral picks: a harness elsewhere on the
// machine never gets the same range while this lives (an abstract socket
// named after the range is held as its lock), and no port of it was
// listened on when it was taken.
class LocalPortRange
{
public:
    static constexpr int size = 64;
    LocalPortRange();
    ~LocalPortRange();
    LocalPortRange(const LocalPortRange&) = delete;
    LocalPortRange& operator=(const LocalPortRange&) = delete;

    // 0 when no range could be taken.
    int firstPort() const { return m_first; }

private:
    int m_lock = -1;
    int m_first = 0;
};

class FakeAdbHarness
{
public:
    FakeAdbHarness();
    ~FakeAdbHarness();
    FakeAdbHarness(const FakeAdbHarness&) = delete;
    FakeAdbHarness& operator=(const FakeAdbHarness&) = delete;

    // The fake adb program and the folder of the build's programs.
    static std::string program();
    // A TCP port on 127.0.0.1 nobody listens on right now.
    static int freePort();

    const std::string& folder() const { return m_folder; }
    const std::string& stateFolder() const { return m_state; }
    int port() const { return m_port; }
    // The first port of the forwards' range (0: none could be taken).
    int firstLocalPort() const { return m_localPorts.firstPort(); }
    // FAKE_ADB_STATE, ANDROID_ADB_SERVER_PORT and the forwards' range
    // (CONDUO_FIRST_LOCAL_PORT) for this process (and its children); the
    // range's variable goes with the harness.
    void exportEnvironment() const;

    // A phone root below the harness folder with the default layout
    // (made through the zuza stand-in), with the given build properties.
    std::string makePhoneRoot(const std::string& name, const std::map<std::string, std::string>& buildProperties = {});

    // Plugs (or replaces) a phone: state "device", "offline",
    // "unauthorized" or "hang"; extra keys as FakeAdb.md lists them.
    bool plug(const std::string& serial, const std::string& phoneRoot, const std::string& socket,
              const std::string& state = "device", const std::map<std::string, std::string>& extra = {});
    bool setState(const std::string& serial, const std::string& state);
    void unplug(const std::string& serial);

    struct Result
    {
        int status = -1;
        std::string out;
        std::string err;
    };
    // Runs the fake adb client with the arguments in this fake's environment.
    Result run(const std::vector<std::string>& arguments) const;

    // Whether something listens on 127.0.0.1 at the port.
    static bool portOpen(int port);
    // Whether nothing listens there any more within the limit: a server told
    // to stop answers before its process (and its listening socket) is gone.
    static bool portClosesWithin(int port, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    std::string m_folder;
    std::string m_state;
    // Held until the daemon has been stopped (members end after the body of
    // the destructor).
    PortReservation m_serverPort;
    LocalPortRange m_localPorts;
    int m_port = 0;
    std::map<std::string, std::map<std::string, std::string>> m_devices;
};

} // namespace fakeadb_test
