// AES-256 file encryption beside libcrypto's EVP AES-256 (ECB, no padding)
// on the same 100 MB file in the same process and the same run: the bare
// side reads the file, enciphers it in place and writes it out, in pieces
// of the size ours uses. Counters: ours_MB/s, evp_MB/s and
// ratio = ours / evp (1: as fast as libcrypto itself).
#include "BenchMain.h"
#include "FileManagerAES.h"
#include "OBLError.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 fileSize = 100 * 1024 * 1024;
const QString passphrase = QStringLiteral("benchmark pass phrase");

QByteArray keyBytes()
{
    QByteArray key = passphrase.toUtf8().left(32);
    key.append(32 - key.size(), '\0');
    return key;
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

// The bare side: read, encipher in place, write; false on any failure.
bool encryptWithEvp(const QString& source, const QString& destination)
{
    constexpr size_t piece = 4 * 1024 * 1024;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                 &EVP_CIPHER_CTX_free);
    const QByteArray key = keyBytes();
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                              reinterpret_cast<const unsigned char*>(key.constData()), nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return false;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(destination).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool done = in >= 0 && out >= 0;
    std::vector<unsigned char> buffer(piece);
    while (done) {
        const ssize_t got = ::read(in, buffer.data(), piece);
        if (got <= 0) {
            done = got == 0;
            break;
        }
        int produced = 0;
        done = EVP_EncryptUpdate(context.get(), buffer.data(), &produced, buffer.data(), int(got)) == 1
            && ::write(out, buffer.data(), size_t(produced)) == produced;
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        done = ::close(out) == 0 && done;
    return done;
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
    const QString theirs = dir.filePath(QStringLiteral("evp"));
    if (!writeSource(source)) {
        state.SkipWithError("cannot write the source file");
        return;
    }
    OBLError error;
    if (!FileManagerAES::AESEncryptFile(source, ours, passphrase, &error) || !encryptWithEvp(source, theirs)
        || !sameContents(ours, theirs)) {
        state.SkipWithError("AESEncryptFile and libcrypto's AES-256 disagree");
        return;
    }

    double oursTotal = 0;
    double evpTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool done = FileManagerAES::AESEncryptFile(source, ours, passphrase, &error);
        const auto middle = std::chrono::steady_clock::now();
        const bool baselineDone = encryptWithEvp(source, theirs);
        const auto end = std::chrono::steady_clock::now();
        if (!done || !baselineDone) {
            state.SkipWithError("encryption failed");
            return;
        }
        state.SetIterationTime(seconds(middle - start));
        oursTotal += seconds(middle - start);
        evpTotal += seconds(end - middle);
    }
    const double megabytes = double(fileSize) * double(state.iterations()) / 1e6;
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["ours_MB/s"] = megabytes / oursTotal;
    state.counters["evp_MB/s"] = megabytes / evpTotal;
    state.counters["ratio"] = evpTotal / oursTotal;
}
BENCHMARK(BM_AESEncryptFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

ORBILO_BENCHMARK_MAIN();
