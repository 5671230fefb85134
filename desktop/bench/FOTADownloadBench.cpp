// The firmware download step fetching a 1 GiB package over loopback beside
// libcurl's own easy transfer of the same URL into a file, in the same run.
// The server streams a sparse file with sendfile, so neither side waits for
// it. Counters: ours_MBps, curl_MBps, ratio = ours / curl (goal: at least
// 0.8), and the resident memory before and after our transfer (kB): the
// package goes to disk in blocks, so the two should stay within a few MB.
#include "BenchMain.h"
#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTAServiceSettings.h"
#include "CheckinManager.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "OBLUserDefaults.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kPackageBytes = qint64(1) << 30;

// Serves one sparse file to every GET, honouring "Range: bytes=N-".
class LoopbackFileServer
{
public:
    explicit LoopbackFileServer(const QString& path)
    {
        m_file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackFileServer()
    {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
        ::close(m_file);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/fw.zip").arg(m_port); }

private:
    void acceptLoop()
    {
        while (!m_stopping) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            serve(fd);
            ::close(fd);
        }
    }
    void serve(int fd)
    {
        QByteArray head;
        char chunk[4096];
        while (!head.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            head.append(chunk, n);
        }
        qint64 from = 0;
        const qsizetype range = head.indexOf("Range: bytes=");
        if (range >= 0)
            from = head.mid(range + 13, head.indexOf('-', range + 13) - range - 13).toLongLong();
        const QByteArray reply = (from > 0 ? QByteArray("HTTP/1.1 206 Partial Content\r\n") : QByteArray("HTTP/1.1 200 OK\r\n"))
            + "Content-Length: " + QByteArray::number(kPackageBytes - from) + "\r\n\r\n";
        if (::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL) != reply.size())
            return;
        off_t offset = off_t(from);
        while (offset < off_t(kPackageBytes)) {
            const ssize_t n = ::sendfile(fd, m_file, &offset, size_t(kPackageBytes - offset));
            if (n <= 0)
                return;
        }
    }

    int m_file = -1;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t toFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

double curlSeconds(const QString& url, const QString& path)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    CURL* handle = curl_easy_init();
    const QByteArray encoded = url.toUtf8();
    curl_easy_setopt(handle, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &toFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, file);
    const auto start = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(handle);
    std::fclose(file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_easy_cleanup(handle);
    QFile::remove(path);
    return code == CURLE_OK ? seconds : -1;
}

void BM_FirmwareDownloadBesideCurl(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    OBLUserDefaults::setObject(FOTAServiceSettings::allowLoopbackHttpKey, true);

    const QString source = home.path() + "/source.bin";
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.resize(kPackageBytes);
    }
    LoopbackFileServer server(source);

    const auto client = FOTAClient::sharedFOTAClient();
    DownloadManager* download = client->getDownloadManager();
    std::atomic<int> status{20};
    DownloadManager::Neighbours neighbours;
    neighbours.status = [&](const QString&) { return status.load(); };
    neighbours.setStatus = [&](int value, const QString&) { status = value; };
    neighbours.report = [](const QString&, bool, const QString&, int) {};
    download->setNeighbours(neighbours);
    const QVariantMap intent{{QStringLiteral("action"), QStringLiteral("android.server.checkin.FOTA_UPDATE")},
                             {QStringLiteral("data_uri"), server.url()},
                             {QStringLiteral("pkgFileName"), QStringLiteral("fw.zip")},
                             {QStringLiteral("extra"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("promptSize")},
                                                                                {QStringLiteral("value"), QStringLiteral("1 GB")}}}}};
    client->getCheckinManager()->setCheckinRespProperties(
        {{QStringLiteral("stats_ok"), true}, {QStringLiteral("intent"), QVariantList{intent}}});
    const QString package = FOTAClient::workingFolder() + QStringLiteral("/fw.zip");

    double ours = 0, theirs = 0;
    long before = 0, after = 0;
    for (auto _ : state) {
        // Warms the page cache of the source on both sides' behalf.
        curlSeconds(server.url(), home.path() + "/warm.bin");
        status = 20;
        before = residentKilobytes();
        const auto start = std::chrono::steady_clock::now();
        download->process(QStringLiteral("BENCH"));
        ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        after = residentKilobytes();
        if (status.load() != 4 || QFileInfo(package).size() != kPackageBytes)
            ours = -1;
        QFile::remove(package);
        theirs = curlSeconds(server.url(), home.path() + "/curl.bin");
    }
    download->setNeighbours({});
    OBLSingleton<FOTAClient>::reset();
    if (ours <= 0 || theirs <= 0) {
        state.SkipWithError("a download failed");
        return;
    }
    const double megabytes = double(kPackageBytes) / (1024.0 * 1024.0);
    state.counters["ours_MBps"] = megabytes / ours;
    state.counters["curl_MBps"] = megabytes / theirs;
    state.counters["ratio"] = theirs / ours;
    state.counters["rss_kB_before"] = double(before);
    state.counters["rss_kB_after"] = double(after);
}
BENCHMARK(BM_FirmwareDownloadBesideCurl)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
