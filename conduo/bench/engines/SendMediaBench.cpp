// sendMedia onto the emulated phone over the service road (a folder device
// attached to tervane-host, its file primitives the file service's HTTP
// operations), beside two raw copies of the same bytes over one loopback TCP
// socket into files on the same disk, in the same run: the kernel's copy
// (sendfile(2) from the file, splice(2) from the socket into the file through
// a pipe, the bytes never in user space, as the phone's file service moves a
// body) and the plain one (read and send, recv and QFile::write):
// - BM_SendMediaPictures: 1,000 small pictures (ORBILO_BENCH_PICTURES,
//   ORBILO_BENCH_PICTURE_KB, default 16 KiB each);
// - BM_SendMediaLargeFile: one file of ORBILO_BENCH_FILE_MB (default 1024),
//   sent twice (the second time replacing the first copy).
// Counters: files/s and MB/s each way, "ratio" = the kernel's copy's seconds
// / sendMedia seconds (1 = as fast as the kernel's copy), "plain_ratio" the
// same against the plain copy, the requests each file cost, and the
// peak memory of this process
// (the desktop, with the folder device's loopback front in it) and of the
// phone.
#include "BenchMain.h"
#include "FolderDevice.h"

#include "DCError.h"
#include "DCStubServer.h"
#include "PCDeviceMedia.h"

#include "../BenchMeasures.h"
#include "TervaneHostRunner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using conduo_bench::Clock;
using conduo_bench::ownPeakKilobytes;
using conduo_bench::receiveAll;
using conduo_bench::secondsSince;
using conduo_bench::sendAll;
using conduo_bench::sizeFrom;

constexpr qint64 block = 10 * 1024 * 1024;

// Starts this process's peak memory afresh (Linux 4.0 and later).
void resetOwnPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The baselines: files framed as (name length, name, size, bytes) over one
// loopback TCP connection, each written into a file of the target folder; a
// one-byte answer after each file. Plain, in 10 MiB blocks through a buffer
// each way; by the kernel, with sendfile(2) out of the file and splice(2)
// from the socket through a pipe into the file.
class RawCopy
{
public:
    RawCopy(const QString& targetFolder, bool byKernel) : m_target(targetFolder), m_byKernel(byKernel)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listen, 1);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_sink = std::thread([this] { sink(); });
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~RawCopy()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_sink.join();
        ::close(m_listen);
    }

    bool copy(const QString& hostPath)
    {
        QFile from(hostPath);
        if (!from.open(QIODevice::ReadOnly))
            return false;
        const QByteArray name = QFile::encodeName(QFileInfo(hostPath).fileName());
        const quint32 nameLength = quint32(name.size());
        const quint64 size = quint64(from.size());
        if (!sendAll(m_fd, reinterpret_cast<const char*>(&nameLength), sizeof nameLength)
            || !sendAll(m_fd, name.constData(), name.size())
            || !sendAll(m_fd, reinterpret_cast<const char*>(&size), sizeof size))
            return false;
        if (m_byKernel) {
            off_t offset = 0;
            while (quint64(offset) < size) {
                if (::sendfile(m_fd, from.handle(), &offset, size_t(std::min<quint64>(size - quint64(offset), block)))
                    <= 0)
                    return false;
            }
        }
        m_buffer.resize(qsizetype(std::min<quint64>(size, block)));
        for (quint64 sent = m_byKernel ? size : 0; sent < size;) {
            const qint64 read = from.read(m_buffer.data(), m_buffer.size());
            if (read <= 0 || !sendAll(m_fd, m_buffer.constData(), size_t(read)))
                return false;
            sent += quint64(read);
        }
        char done = 0;
        return receiveAll(m_fd, &done, 1) && done == 1;
    }

private:
    void sink()
    {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        QByteArray buffer;
        for (;;) {
            quint32 nameLength = 0;
            quint64 size = 0;
            if (!receiveAll(fd, reinterpret_cast<char*>(&nameLength), sizeof nameLength))
                break;
            QByteArray name(qsizetype(nameLength), Qt::Uninitialized);
            if (!receiveAll(fd, name.data(), nameLength) || !receiveAll(fd, reinterpret_cast<char*>(&size), sizeof size))
                break;
            QFile to(m_target + u'/' + QFile::decodeName(name));
            bool ok = to.open(QIODevice::WriteOnly | QIODevice::Truncate);
            if (m_byKernel) {
                ok = ok && spliceInto(fd, to.handle(), size);
                to.close();
                const char done = ok ? 1 : 0;
                if (!ok || !sendAll(fd, &done, 1))
                    break;
                continue;
            }
            buffer.resize(qsizetype(std::min<quint64>(size, block)));
            for (quint64 got = 0; got < size;) {
                const ssize_t received = ::recv(fd, buffer.data(), size_t(std::min<quint64>(size - got, block)), 0);
                if (received <= 0) {
                    ok = false;
                    break;
                }
                ok = ok && to.write(buffer.constData(), received) == received;
                got += quint64(received);
            }
            to.close();
            const char done = ok ? 1 : 0;
            if (!ok || !sendAll(fd, &done, 1))
                break;
        }
        ::close(fd);
    }

    // size bytes from the socket into the file through a pipe as large as a
    // block, as far as the system allows.
    static bool spliceInto(int socket, int file, quint64 size)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        ::fcntl(pipeEnds[1], F_SETPIPE_SZ, int(block));
        bool ok = true;
        for (quint64 left = size; ok && left > 0;) {
            const ssize_t received = ::splice(socket, nullptr, pipeEnds[1], nullptr,
                                              size_t(std::min<quint64>(left, block)), SPLICE_F_MOVE | SPLICE_F_MORE);
            ok = received > 0;
            for (ssize_t inPipe = ok ? received : 0; ok && inPipe > 0;) {
                const ssize_t written = ::splice(pipeEnds[0], nullptr, file, nullptr, size_t(inPipe), SPLICE_F_MOVE);
                ok = written > 0;
                inPipe -= ok ? written : 0;
            }
            left -= ok ? quint64(received) : 0;
        }
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return ok;
    }

    QString m_target;
    bool m_byKernel = false;
    int m_listen = -1;
    int m_fd = -1;
    std::thread m_sink;
    QByteArray m_buffer;
};

struct Phone
{
    zuza_test::TervaneHostRunner runner;
    FolderDevice device;
    ~Phone()
    {
        device.detach();
        runner.stop();
    }
};

std::unique_ptr<Phone> startPhone()
{
    auto phone = std::make_unique<Phone>();
    std::string failure;
    if (!phone->runner.seed({}, &failure) || !phone->runner.start())
        return nullptr;
    if (!phone->device.attach(QString::fromStdString(phone->runner.phoneRoot()), phone->runner.port()))
        return nullptr;
    phone->device.setServiceRoad(true);
    return phone;
}

bool writePatterned(const QString& path, qint64 size, int seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray part(qsizetype(std::min(size, block)), Qt::Uninitialized);
    for (qsizetype i = 0; i < part.size(); ++i)
        part[i] = char((i * 131 + seed) ^ (i >> 9));
    for (qint64 written = 0; written < size;) {
        const qint64 n = std::min<qint64>(part.size(), size - written);
        if (file.write(part.constData(), n) != n)
            return false;
        written += n;
    }
    return true;
}

PCDeviceMediaPtr galleryRecord(const QString& hostPath, const QString& album)
{
    auto media = std::make_shared<PCDeviceMedia>();
    media->setType(2);
    media->setHostMediaPath(hostPath);
    media->setDeviceMediaPath(u'@' + album);
    return media;
}

// Writes out what the earlier transfers left dirty on the file system that
// holds the folder, so that each transfer of a large file starts from the
// same clean page cache instead of being held up by the writeback of the one
// before it (which would weigh on whichever way happens to run second).
void settleDisk(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// The files named in names below folder (every depth) and their bytes, any
// below the skipped folders left out.
std::pair<qint64, qint64> placedFiles(const QString& folder, const QStringList& skipped, const QSet<QString>& names)
{
    qint64 count = 0, bytes = 0;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo file(walk.next());
        const QString path = file.absoluteFilePath();
        if (!names.contains(file.fileName())
            || std::any_of(skipped.begin(), skipped.end(),
                           [&path](const QString& folder) { return path.startsWith(folder + u'/'); }))
            continue;
        ++count;
        bytes += file.size();
    }
    return {count, bytes};
}

// Sends every file with sendMedia and with both raw copies (the order turning
// per file, so that each meets the same states of the disk); fills the
// counters. With settle, the disk is settled (untimed) before each transfer.
void run(benchmark::State& state, const QStringList& files, qint64 bytes, const QString& album, bool settle)
{
    auto phone = startPhone();
    if (!phone) {
        state.SkipWithError("tervane-host did not start or the folder device did not attach");
        return;
    }
    const QString rawFolder = QString::fromStdString(phone->runner.hostPath("/storage/emulated/0/RawCopy"));
    const QString kernelFolder = QString::fromStdString(phone->runner.hostPath("/storage/emulated/0/KernelCopy"));
    QDir().mkpath(rawFolder);
    QDir().mkpath(kernelFolder);
    RawCopy raw(rawFolder, false);
    RawCopy kernel(kernelFolder, true);
    resetOwnPeak();
    const long peakBefore = ownPeakKilobytes();
    const qsizetype requestsBefore = phone->device.frontRequests().size();

    for (auto _ : state) {
        double sendSeconds = 0;
        double rawSeconds = 0;
        double kernelSeconds = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            for (int way = 0; way < 3; ++way) {
                if (settle)
                    settleDisk(rawFolder);
                const auto start = Clock::now();
                const qsizetype turn = (way + i) % 3;
                if (turn == 0) {
                    OBLError error;
                    if (!phone->device.sendMedia(galleryRecord(files[i], album), internalStorageKey, nullptr,
                                                 &error)) {
                        state.SkipWithError(qPrintable("sendMedia failed: " + errorDescription(error)));
                        return;
                    }
                    sendSeconds += secondsSince(start);
                } else if (turn == 1) {
                    if (!kernel.copy(files[i])) {
                        state.SkipWithError("the kernel's copy failed");
                        return;
                    }
                    kernelSeconds += secondsSince(start);
                } else {
                    if (!raw.copy(files[i])) {
                        state.SkipWithError("the raw copy failed");
                        return;
                    }
                    rawSeconds += secondsSince(start);
                }
            }
        }
        const double megabytes = double(bytes) / 1e6;
        state.SetIterationTime(sendSeconds);
        state.counters["files_per_s"] = double(files.size()) / sendSeconds;
        state.counters["MBps"] = megabytes / sendSeconds;
        state.counters["raw_files_per_s"] = double(files.size()) / rawSeconds;
        state.counters["raw_MBps"] = megabytes / rawSeconds;
        state.counters["kernel_files_per_s"] = double(files.size()) / kernelSeconds;
        state.counters["kernel_MBps"] = megabytes / kernelSeconds;
        state.counters["ratio"] = kernelSeconds / sendSeconds;
        state.counters["plain_ratio"] = rawSeconds / sendSeconds;
        state.counters["requests_per_file"] =
            double(phone->device.frontRequests().size() - requestsBefore) / double(files.size());
    }
    // Every way must have placed every file whole: a file sent twice
    // replaces its first copy.
    QSet<QString> names;
    qint64 expectedBytes = 0;
    for (const QString& file : files) {
        const QFileInfo source(file);
        if (!names.contains(source.fileName()))
            expectedBytes += source.size();
        names.insert(source.fileName());
    }
    const QString phoneRoot = QString::fromStdString(phone->runner.phoneRoot());
    const QString rawRoot = QFileInfo(rawFolder).absoluteFilePath();
    const QString kernelRoot = QFileInfo(kernelFolder).absoluteFilePath();
    const auto sent = placedFiles(phoneRoot, {rawRoot, kernelRoot}, names);
    const auto inKernelFolder = placedFiles(kernelFolder, {}, names);
    const auto copied = placedFiles(rawFolder, {}, names);
    if (!orbilo_bench::sameWork(state, "files on the phone, sendMedia against the raw copy", sent.first, copied.first,
                                qint64(names.size()))
        || !orbilo_bench::sameWork(state, "bytes on the phone, sendMedia against the raw copy", sent.second,
                                   copied.second, expectedBytes)
        || !orbilo_bench::sameWork(state, "files on the phone, sendMedia against the kernel's copy", sent.first,
                                   inKernelFolder.first, qint64(names.size()))
        || !orbilo_bench::sameWork(state, "bytes on the phone, sendMedia against the kernel's copy", sent.second,
                                   inKernelFolder.second, expectedBytes))
        return;
    state.counters["desktop_peak_MB"] = double(ownPeakKilobytes()) / 1024.0;
    state.counters["desktop_peak_growth_MB"] = double(ownPeakKilobytes() - peakBefore) / 1024.0;
    state.counters["phone_peak_MB"] = double(phone->runner.peakKilobytes()) / 1024.0;
}

void BM_SendMediaPictures(benchmark::State& state)
{
    const long count = sizeFrom("ORBILO_BENCH_PICTURES", 1000);
    const qint64 size = qint64(sizeFrom("ORBILO_BENCH_PICTURE_KB", 16)) * 1024;
    QTemporaryDir desktop;
    QStringList files;
    for (long i = 0; i < count; ++i) {
        files.append(desktop.filePath(QStringLiteral("picture %1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        if (!writePatterned(files.last(), size, int(i))) {
            state.SkipWithError("could not write the pictures");
            return;
        }
    }
    run(state, files, qint64(count) * size, QStringLiteral("Bench"), false);
}
BENCHMARK(BM_SendMediaPictures)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SendMediaLargeFile(benchmark::State& state)
{
    const qint64 size = qint64(sizeFrom("ORBILO_BENCH_FILE_MB", 1024)) * 1024 * 1024;
    QTemporaryDir desktop;
    const QString file = desktop.filePath(QStringLiteral("Large movie.mp4"));
    if (!writePatterned(file, size, 7)) {
        state.SkipWithError("could not write the file");
        return;
    }
    // Twice, the first time sendMedia before the raw copy and the second time
    // after it, so that neither always meets the other's unwritten pages.
    run(state, {file, file}, 2 * size, QStringLiteral("Large"), true);
}
BENCHMARK(BM_SendMediaLargeFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
