// The report upload beside OpenSSH's own sftp client sending the same 200 MB
// archive to the same loopback sshd, in the same run. Counters: ours_MBps,
// sftp_MBps, ratio = ours / sftp (goal: at least 0.8), and the uploader's
// peak resident memory over a 2 MB and over a 200 MB upload (kB): the archive
// is sent in pieces, so the two should stay within a few MB of each other.
// Each peak is taken in a fresh copy of this program that makes just that
// upload, so neither figure carries the other's high-water mark.
#include "BenchMain.h"
#include "LoopbackSshd.h"
#include "PCProgressDelegate.h"
#include "PCUTError.h"
#include "QVSFTPUpload.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace reporttest;

namespace {

struct NoProgress : PCProgressDelegate
{
    quint64 value = 0;
    void addProgress(quint64 amount) override { value += amount; }
    void updateProgress(quint64 v) override { value = v; }
    quint64 progress() const override { return value; }
};

void makeArchive(const QString& path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray block(1 << 20, '\0');
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 2654435761u) >> 13);
    for (qint64 written = 0; written < bytes; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
}

long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

const char kPeakChildFlag[] = "--peak-of-upload";

// One upload in this process, then its high-water mark on stdout.
int peakChildMain(const QString& archive)
{
    NoProgress progress;
    QVSFTPUpload upload;
    upload.setProgressDelegate(&progress);
    upload.uploadViaSFTP(archive, QStringLiteral("BENCH"));
    if (PCUTError::sharedPCUTError().hasError())
        return 1;
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

long peakOfUploadInChild(const QString& archive)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPeakChildFlag), archive});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const long peak = child.readAllStandardOutput().trimmed().toLong(&ok);
    return ok ? peak : -1;
}

double oursSeconds(const QString& archive)
{
    NoProgress progress;
    QVSFTPUpload upload;
    upload.setProgressDelegate(&progress);
    QElapsedTimer timer;
    timer.start();
    upload.uploadViaSFTP(archive, QStringLiteral("BENCH"));
    const double seconds = timer.nsecsElapsed() / 1e9;
    return PCUTError::sharedPCUTError().hasError() ? -1.0 : seconds;
}

double sftpSeconds(const LoopbackSshd& sshd, const QString& archive, const QString& knownHosts)
{
    const QString batch = sshd.folder() + "/batch";
    writeFile(batch, ("put " + archive + " sftp_copy.zip\n").toUtf8());
    QProcess sftp;
    QElapsedTimer timer;
    timer.start();
    sftp.start("sftp", {"-q", "-b", batch, "-i", sshd.userKey(), "-o", "UserKnownHostsFile=" + knownHosts, "-o",
                        "StrictHostKeyChecking=yes", "-P", QString::number(sshd.port()),
                        LoopbackSshd::userName() + "@127.0.0.1"});
    if (!sftp.waitForFinished(-1) || sftp.exitCode() != 0)
        return -1.0;
    return timer.nsecsElapsed() / 1e9;
}

void BM_ReportUploadBesideSftp(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    LoopbackSshd sshd;
    if (!sshd.ok()) {
        state.SkipWithError("the loopback sshd did not start");
        return;
    }
    const QString knownHosts = home.path() + "/known_hosts";
    writeFile(knownHosts, sshd.knownHostsLine());
    const QString configuration = QVSFTPUpload::configurationPath();
    QDir().mkpath(QFileInfo(configuration).path());
    writeFile(configuration, QStringLiteral("url=%1\nuser=%2\nkeyFile=%3\nknownHosts=%4\n")
                                 .arg(sshd.url(), LoopbackSshd::userName(), sshd.userKey(), knownHosts)
                                 .toUtf8());
    QFile::setPermissions(configuration, QFile::ReadOwner | QFile::WriteOwner);
    const qint64 size = 200LL * 1024 * 1024;
    const QString small = home.path() + "/small/ut_user_trial_feedback.zip";
    const QString large = home.path() + "/large/ut_user_trial_feedback.zip";
    QDir().mkpath(QFileInfo(small).path());
    QDir().mkpath(QFileInfo(large).path());
    makeArchive(small, 2LL * 1024 * 1024);
    makeArchive(large, size);

    double ours = 0, theirs = 0;
    long smallPeak = 0, largePeak = 0;
    for (auto _ : state) {
        oursSeconds(small); // warms the connection path and the page cache
        smallPeak = peakOfUploadInChild(small);
        largePeak = peakOfUploadInChild(large);
        ours = oursSeconds(large);
        theirs = sftpSeconds(sshd, large, knownHosts);
        // Both uploads must have landed whole before the folder is emptied.
        qint64 uploaded = 0, copied = 0;
        QDirIterator walk(sshd.remoteRoot(), QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QFileInfo file(walk.next());
            if (file.fileName() == QLatin1String("sftp_copy.zip"))
                copied = file.size();
            else
                uploaded = std::max(uploaded, file.size());
        }
        if (!orbilo_bench::sameWork(state, "bytes uploaded, ours against sftp", uploaded, copied, size))
            return;
        QDir(sshd.remoteRoot()).removeRecursively();
        QDir().mkpath(sshd.remoteRoot());
    }
    if (ours <= 0 || theirs <= 0 || smallPeak <= 0 || largePeak <= 0) {
        state.SkipWithError("an upload failed");
        return;
    }
    const double megabytes = double(size) / (1024.0 * 1024.0);
    state.counters["ours_MBps"] = megabytes / ours;
    state.counters["sftp_MBps"] = megabytes / theirs;
    state.counters["ratio"] = theirs / ours;
    state.counters["peak_kB_2MB"] = double(smallPeak);
    state.counters["peak_kB_200MB"] = double(largePeak);
}
BENCHMARK(BM_ReportUploadBesideSftp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kPeakChildFlag) == 0)
        return peakChildMain(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
