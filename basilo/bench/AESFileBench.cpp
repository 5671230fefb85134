// AES-256 file encryption beside the openssl command line on the same 100 MB
// file in the same run. Counters: ours_MB/s, openssl_MB/s and
// ratio = ours / openssl (above 1: faster than the baseline). The openssl
// figure includes starting its process, which is small beside 100 MB.
#include "FileManagerAES.h"
#include "OBLError.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

constexpr qint64 fileSize = 100 * 1024 * 1024;
const QString passphrase = QStringLiteral("benchmark pass phrase");

QString opensslKeyHex()
{
    QByteArray key = passphrase.toUtf8().left(32);
    key.append(32 - key.size(), '\0');
    return QString::fromLatin1(key.toHex());
}

bool writeSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937_64 generator(42);
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < fileSize; written += chunk.size()) {
        auto* words = reinterpret_cast<quint64*>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / 8; ++i)
            words[i] = generator();
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

bool runOpenssl(const QString& source, const QString& destination)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-aes-256-ecb"),
                                              QStringLiteral("-nopad"), QStringLiteral("-K"), opensslKeyHex(),
                                              QStringLiteral("-in"), source, QStringLiteral("-out"), destination});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool sameContents(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 20) != second.read(1 << 20))
            return false;
    }
    return true;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_AESEncryptFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString theirs = dir.filePath(QStringLiteral("openssl"));
    if (!writeSource(source)) {
        state.SkipWithError("cannot write the source file");
        return;
    }
    OBLError error;
    if (!FileManagerAES::AESEncryptFile(source, ours, passphrase, &error) || !runOpenssl(source, theirs)
        || !sameContents(ours, theirs)) {
        state.SkipWithError("AESEncryptFile and openssl enc disagree");
        return;
    }

    double oursTotal = 0;
    double opensslTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool done = FileManagerAES::AESEncryptFile(source, ours, passphrase, &error);
        const auto middle = std::chrono::steady_clock::now();
        const bool baselineDone = runOpenssl(source, theirs);
        const auto end = std::chrono::steady_clock::now();
        if (!done || !baselineDone) {
            state.SkipWithError("encryption failed");
            return;
        }
        state.SetIterationTime(seconds(middle - start));
        oursTotal += seconds(middle - start);
        opensslTotal += seconds(end - middle);
    }
    const double megabytes = double(fileSize) * double(state.iterations()) / 1e6;
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["ours_MB/s"] = megabytes / oursTotal;
    state.counters["openssl_MB/s"] = megabytes / opensslTotal;
    state.counters["ratio"] = opensslTotal / oursTotal;
}
BENCHMARK(BM_AESEncryptFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
