#include "FakeSyncTool.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t terminationRequested = 0;

void onTermination(int)
{
    terminationRequested = 1;
}

const char* const defaultImei = "358240051111110";

std::string trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// \r, \n, \t and \\ in a control command's text.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

int bindAbstract(const std::string& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof address.sun_path) {
        ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

// Only the phone's own user (or root) may talk to it, as on the phone's sockets.
bool peerAllowed(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::getuid() || peer.uid == 0;
}

} // namespace

FakeSyncTool::FakeSyncTool(std::string phoneRoot, std::string socketName)
    : m_phoneRoot(std::move(phoneRoot))
    , m_socketName(std::move(socketName))
    , m_reply(imeiOf(m_phoneRoot) + "\r\nOK\n")
{
}

FakeSyncTool::~FakeSyncTool()
{
    for (const auto& entry : m_fds)
        ::close(entry.first);
}

std::string FakeSyncTool::portSocketName(const std::string& socketName, int port)
{
    return socketName + ".tcp" + std::to_string(port);
}

std::string FakeSyncTool::controlSocketName(const std::string& socketName)
{
    return socketName + ".synctool";
}

std::string FakeSyncTool::imeiOf(const std::string& phoneRoot)
{
    std::ifstream file(phoneRoot + "/data/telephony/telephony.prop");
    std::string line;
    while (std::getline(file, line)) {
        const std::string prefix = "device_id=";
        if (line.compare(0, prefix.size(), prefix) == 0) {
            const std::string imei = trimmed(line.substr(prefix.size()));
            if (!imei.empty())
                return imei;
        }
    }
    return defaultImei;
}

bool FakeSyncTool::listen()
{
    const struct
    {
        std::string name;
        Role role;
    } listeners[] = {
        {portSocketName(m_socketName, 7890), Role::Listener7890},
        {portSocketName(m_socketName, 7990), Role::Listener7990},
        {controlSocketName(m_socketName), Role::ListenerControl},
    };
    for (const auto& listener : listeners) {
        const int fd = bindAbstract(listener.name);
        if (fd < 0) {
            std::fprintf(stderr, "fake-synctool: cannot listen on %s: %s\n", listener.name.c_str(),
                         std::strerror(errno));
            return false;
        }
        m_fds[fd] = {listener.role, {}};
    }
    return true;
}

void FakeSyncTool::run()
{
    struct sigaction action{};
    action.sa_handler = onTermination;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("fake-synctool: ready\n");
    std::fflush(stdout);
    while (!m_stopped && !terminationRequested) {
        std::vector<pollfd> fds;
        for (const auto& entry : m_fds)
            fds.push_back({entry.first, POLLIN, 0});
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), 200);
        if (ready <= 0)
            continue;
        for (const pollfd& fd : fds) {
            if (fd.revents == 0 || m_stopped)
                continue;
            const auto found = m_fds.find(fd.fd);
            if (found == m_fds.end())
                continue; // closed by an earlier command of this round
            switch (found->second.role) {
            case Role::Listener7890:
                accept(fd.fd, Role::Port7890);
                break;
            case Role::Listener7990:
                accept(fd.fd, Role::Port7990);
                break;
            case Role::ListenerControl:
                accept(fd.fd, Role::Control);
                break;
            default:
                readFrom(fd.fd);
                break;
            }
        }
    }
}

void FakeSyncTool::accept(int listener, Role role)
{
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (!peerAllowed(fd)) {
        ::close(fd);
        return;
    }
    m_fds[fd] = {role, {}};
}

void FakeSyncTool::close(int fd)
{
    m_fds.erase(fd);
    ::close(fd);
}

void FakeSyncTool::readFrom(int fd)
{
    char buffer[8192];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR)
        return;
    if (n <= 0) {
        close(fd);
        return;
    }
    Connection& connection = m_fds[fd];
    if (connection.role != Role::Control) {
        // As the desktop does: one read is one message.
        handleMessage(fd, connection, std::string(buffer, std::size_t(n)));
        return;
    }
    connection.pending.append(buffer, std::size_t(n));
    std::size_t end;
    while (!m_stopped && (end = connection.pending.find('\n')) != std::string::npos) {
        const std::string line = connection.pending.substr(0, end);
        connection.pending.erase(0, end + 1);
        if (!sendAll(fd, command(line) + "\n")) {
            close(fd);
            return;
        }
    }
}

void FakeSyncTool::handleMessage(int fd, Connection& connection, const std::string& message)
{
    const std::string text = trimmed(message);
    const bool on7890 = connection.role == Role::Port7890;
    m_received.push_back((on7890 ? "7890:" : "7990:") + text);
    if (on7890) {
        if (text == "AT+CGSN")
            sendAll(fd, m_reply);
        return;
    }
    sendAll(fd, "ok");
}

void FakeSyncTool::sendToPort(Role role, const std::string& bytes)
{
    for (const auto& entry : m_fds) {
        if (entry.second.role == role)
            sendAll(entry.first, bytes);
    }
}

void FakeSyncTool::dropPort(Role role)
{
    std::vector<int> doomed;
    for (const auto& entry : m_fds) {
        if (entry.second.role == role)
            doomed.push_back(entry.first);
    }
    for (int fd : doomed)
        close(fd);
}

std::string FakeSyncTool::command(const std::string& rawLine)
{
    const std::string line = rawLine.size() && rawLine.back() == '\r' ? rawLine.substr(0, rawLine.size() - 1) : rawLine;
    const auto space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    const auto portRole = [](const std::string& port, Role* role) {
        if (port == "7890")
            *role = Role::Port7890;
        else if (port == "7990")
            *role = Role::Port7990;
        else
            return false;
        return true;
    };
    Role role{};
    if (verb == "sync" && (rest == "start" || rest == "stop")) {
        sendToPort(Role::Port7990, rest == "start" ? "SYNC_START" : "SYNC_STOP");
        return "ok";
    }
    if (verb == "drop" && portRole(rest, &role)) {
        dropPort(role);
        return "ok";
    }
    if (verb == "reply") {
        m_reply = rest == "default" ? imeiOf(m_phoneRoot) + "\r\nOK\n" : unescaped(rest);
        return "ok";
    }
    if (verb == "send") {
        const auto split = rest.find(' ');
        if (split != std::string::npos && portRole(rest.substr(0, split), &role)) {
            sendToPort(role, unescaped(rest.substr(split + 1)));
            return "ok";
        }
        return "error usage: send 7890|7990 TEXT";
    }
    if (verb == "connections") {
        int on7890 = 0, on7990 = 0;
        for (const auto& entry : m_fds) {
            on7890 += entry.second.role == Role::Port7890;
            on7990 += entry.second.role == Role::Port7990;
        }
        return "ok 7890=" + std::to_string(on7890) + " 7990=" + std::to_string(on7990);
    }
    if (verb == "received") {
        std::string answer = "ok";
        for (std::size_t i = 0; i < m_received.size(); ++i)
            answer += (i ? "|" : " ") + m_received[i];
        return answer;
    }
    if (verb == "stop") {
        m_stopped = true;
        return "ok";
    }
    return "error unknown command";
}
