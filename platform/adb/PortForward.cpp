#include "PortForward.h"

#include "AdbWire.h"
#include "ApplicationFront.h"

#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fakeadb {

namespace {
constexpr size_t kBlock = 256 * 1024;

// Copies from one socket to the other until either side ends, then tells
// the other side that no more comes.
void pump(int from, int to, std::mutex& writes)
{
    std::vector<char> buffer(kBlock);
    for (;;) {
        const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        const std::scoped_lock lock(writes);
        if (!writeAll(to, buffer.data(), size_t(got)))
            break;
    }
    ::shutdown(to, SHUT_WR);
    ::shutdown(from, SHUT_RD);
}
} // namespace

struct PortForward::Relay
{
    Relay(int client, int phone, const std::optional<FrontContext>& front) : client(client), phone(phone)
    {
        up = std::thread([this, front] {
            if (front)
                pumpRequests(this->client, this->phone, clientWrites, *front);
            else
                pump(this->client, this->phone, phoneWrites);
            ++finished;
        });
        down = std::thread([this] { pump(this->phone, this->client, clientWrites); ++finished; });
    }
    ~Relay()
    {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(phone, SHUT_RDWR);
        up.join();
        down.join();
        ::close(client);
        ::close(phone);
    }
    bool done() const { return finished == 2; }

    int client;
    int phone;
    std::mutex clientWrites;
    std::mutex phoneWrites;
    std::atomic<int> finished{0};
    std::thread up;
    std::thread down;
};

PortForward::PortForward(int listener, std::string phoneSocket, std::optional<FrontContext> front)
    : m_listener(listener), m_stop(::eventfd(0, EFD_CLOEXEC)), m_phoneSocket(std::move(phoneSocket)),
      m_front(std::move(front))
{
    m_thread = std::thread([this] { acceptLoop(); });
}

PortForward::~PortForward()
{
    const uint64_t one = 1;
    (void)!::write(m_stop, &one, sizeof one);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stop);
    const std::scoped_lock lock(m_lock);
    m_relays.clear();
}

void PortForward::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // As adb does when nothing listens on the phone: the connection is
        // taken and closed at once.
        const int phone = connectAbstract(m_phoneSocket);
        if (phone < 0) {
            ::close(client);
            continue;
        }
        const std::scoped_lock lock(m_lock);
        m_relays.remove_if([](const std::unique_ptr<Relay>& relay) { return relay->done(); });
        m_relays.push_back(std::make_unique<Relay>(client, phone, m_front));
    }
}

} // namespace fakeadb
