#pragma once
// The phone's sync tool as the emulated phone runs it: the agent behind the
// phone's TCP ports 7890 (hello and IMEI) and 7990 (sync status), each an
// abstract socket "<socket>.tcp<port>", plus a control socket
// "<socket>.synctool" through which tests make it start or stop a sync, drop
// connections or answer otherwise. One thread polls everything.
#include <map>
#include <string>
#include <vector>

class FakeSyncTool
{
public:
    FakeSyncTool(std::string phoneRoot, std::string socketName);
    ~FakeSyncTool();
    FakeSyncTool(const FakeSyncTool&) = delete;
    FakeSyncTool& operator=(const FakeSyncTool&) = delete;

    // Binds the three sockets; false (with the reason on standard error)
    // when one is taken.
    bool listen();
    // Serves until "stop" or a termination signal.
    void run();

    // "\0<socket>.tcp<port>" and "\0<socket>.synctool", without the leading zero.
    static std::string portSocketName(const std::string& socketName, int port);
    static std::string controlSocketName(const std::string& socketName);
    // The phone's IMEI from its telephony properties, else a fixed one.
    static std::string imeiOf(const std::string& phoneRoot);

private:
    enum class Role { Listener7890, Listener7990, ListenerControl, Port7890, Port7990, Control };
    struct Connection
    {
        Role role;
        std::string pending; // control: a partial line
    };

    void accept(int listener, Role role);
    void readFrom(int fd);
    void handleMessage(int fd, Connection& connection, const std::string& message);
    std::string command(const std::string& line);
    void sendToPort(Role role, const std::string& bytes);
    void dropPort(Role role);
    void close(int fd);

    const std::string m_phoneRoot;
    const std::string m_socketName;
    std::string m_reply;
    std::map<int, Connection> m_fds;
    std::vector<std::string> m_received;
    bool m_stopped = false;
};
