// The ACM serial tunnel's throughput beside a raw copy through a
// pseudo-terminal of the same size, in the same run and the same direction:
// - desktop to phone: a TCP client writes into the tunnel, the phone's end
//   reads the frames off the terminal's master side and unscrambles them;
//   the raw copy writes the line side and reads the master side.
// - phone to desktop: the phone's end writes frames, the client reads them;
//   the raw copy writes the master side and reads the line side.
// Counters: MB/s of each and "ratio" = tunnel / raw (the goal is 0.5 or more).
// ORBILO_BENCH_ACM_MB sets the bytes per pass (default 32).
#include "AcmLineFinder.h"
#include "AcmSocketDelegate.h"
#include "BenchMain.h"
#include "FakeAcmPhone.h"
#include "PCAcmSocketDevice.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

qsizetype passBytes()
{
    const char* text = std::getenv("ORBILO_BENCH_ACM_MB");
    const long mb = text ? std::atol(text) : 0;
    return qsizetype(mb > 0 ? mb : 32) * 1024 * 1024;
}

struct Always : AcmSocketDelegate
{
    void _setSocketId(const QString&, int) override {}
    bool _IsDeviceInOBL() override { return true; }
};

struct OneLine : AcmLineFinder
{
    explicit OneLine(QString path)
        : line(std::move(path))
    {
    }
    QStringList acmLines(quint32) override { return {line}; }
    QString line;
};

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(size, 65536)));
        if (n > 0) {
            data += n;
            size -= n;
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
    }
    return true;
}

bool readAll(int fd, qsizetype size)
{
    char buffer[65536];
    while (size > 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            size -= n;
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return true;
}

// Seconds for size bytes from one side of a raw pseudo-terminal to the other.
double rawPtyCopy(qsizetype size, bool fromLine)
{
    int master = -1, line = -1;
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&master, &line, nullptr, &raw, nullptr) != 0)
        return -1;
    const QByteArray data(size, 'x');
    const int writer = fromLine ? line : master;
    const int reader = fromLine ? master : line;
    const auto start = Clock::now();
    std::thread write([&] { writeAll(writer, data.constData(), data.size()); });
    const bool ok = readAll(reader, size);
    write.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(master);
    ::close(line);
    return ok ? seconds : -1;
}

class Tunnel
{
public:
    Tunnel()
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        tunnel = std::make_unique<PCAcmSocketDevice>(&delegate, 0, std::make_shared<OneLine>(phone.linePath()));
        tunnel->setSockectPort(30000 + int(::getpid() % 20000));
        ready = tunnel->isAcmDevice() && tunnel->deviceDetect();
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(tunnel->sockectPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int noDelay = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        ready = ready && ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // The channel is numbered once the tunnel has accepted it.
        for (int i = 0; i < 1000 && tunnel->channelCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ready = ready && tunnel->channelCount() == 1;
    }
    ~Tunnel()
    {
        ::close(client);
        tunnel->deviceVanish();
    }

    double toPhone(qsizetype size)
    {
        const QByteArray data(size, 'y');
        const qint64 target = phone.bytesReceived() + size;
        const auto start = Clock::now();
        std::thread write([&] { writeAll(client, data.constData(), data.size()); });
        const bool ok = phone.waitForBytes(target, std::chrono::seconds(120));
        write.join();
        return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
    }

    double fromPhone(qsizetype size)
    {
        // The phone's end frames its data before the clock starts, as the raw
        // copy has its bytes ready.
        const QByteArray frames = FakeAcmPhone::framesFor(tunnel->sockedId(), QByteArray(size, 'z'));
        const auto start = Clock::now();
        std::thread write([&] { phone.sendRaw(frames); });
        const bool ok = readAll(client, size);
        write.join();
        return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
    }

    bool ready = false;

private:
    QTemporaryDir home;
    Always delegate;
    FakeAcmPhone phone{FakeAcmPhone::Mode::Sink, false};
    std::unique_ptr<PCAcmSocketDevice> tunnel;
    int client = -1;
};

void BM_AcmTunnel(benchmark::State& state)
{
    const bool toPhone = state.range(0) == 0;
    const qsizetype size = passBytes();
    Tunnel tunnel;
    if (!tunnel.ready) {
        state.SkipWithError("the tunnel did not come up");
        return;
    }
    double tunnelSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        const double raw = rawPtyCopy(size, toPhone);
        const double carried = toPhone ? tunnel.toPhone(size) : tunnel.fromPhone(size);
        if (raw < 0 || carried < 0) {
            state.SkipWithError("a pass did not complete");
            return;
        }
        rawSeconds += raw;
        tunnelSeconds += carried;
    }
    const double megabytes = double(size) * double(state.iterations()) / (1024.0 * 1024.0);
    state.counters["tunnel_MBps"] = megabytes / tunnelSeconds;
    state.counters["raw_pty_MBps"] = megabytes / rawSeconds;
    state.counters["ratio"] = rawSeconds / tunnelSeconds;
    state.SetLabel(toPhone ? "desktop to phone" : "phone to desktop");
}
BENCHMARK(BM_AcmTunnel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
