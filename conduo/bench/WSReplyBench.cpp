#include "BenchMain.h"
#include "WSReplyBench.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>

#include <malloc.h>

qint64 streamTokens(const QByteArray& reply)
{
    constexpr qsizetype pieceSize = 64 * 1024;
    QXmlStreamReader reader;
    qsizetype fed = 0;
    qint64 tokens = 0;
    for (;;) {
        if (fed < reply.size()) {
            const qsizetype size = std::min(pieceSize, reply.size() - fed);
            reader.addData(QByteArray::fromRawData(reply.constData() + fed, size));
            fed += size;
        }
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed >= reply.size())
            break;
    }
    return reader.hasError() ? -1 : tokens;
}

namespace {

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').front().toLong();
    }
    return -1;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The kernel's high-water mark is reset to the current size first (and freed
// heap handed back), so earlier iterations do not hide what this one needs.
double peakBytesOf(const std::function<void()>& work)
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    const long before = statusKiB("VmRSS");
    work();
    const long peak = statusKiB("VmHWM");
    return reset && before >= 0 && peak >= before ? double(peak - before) * 1024 : -1;
}

void readVersusStream(benchmark::State& state, const QByteArray& reply,
                      const std::function<bool(const QByteArray&)>& read)
{
    const double megabytes = double(reply.size()) / 1e6;
    const bool ok = read(reply) && streamTokens(reply) > 0;
    const double readPeak = peakBytesOf([&] { benchmark::DoNotOptimize(read(reply)); });
    const double streamPeak = peakBytesOf([&] { benchmark::DoNotOptimize(streamTokens(reply)); });

    double readSeconds = 0;
    double streamSeconds = 0;
    for (auto _ : state) {
        readSeconds += seconds([&] { benchmark::DoNotOptimize(read(reply)); });
        streamSeconds += seconds([&] { benchmark::DoNotOptimize(streamTokens(reply)); });
    }
    if (!ok)
        state.SkipWithError("the generated reply did not read");
    const double n = double(state.iterations());
    state.counters["reply_MB"] = megabytes;
    state.counters["read_MBps"] = megabytes * n / readSeconds;
    state.counters["stream_MBps"] = megabytes * n / streamSeconds;
    // The goal is a read speed of at least 0.3 of the bare stream's.
    state.counters["read_to_stream_speed"] = streamSeconds / readSeconds;
    state.counters["read_peak_MB"] = readPeak / 1e6;
    state.counters["stream_peak_MB"] = streamPeak / 1e6;
    state.counters["read_peak_per_reply_byte"] = readPeak / double(reply.size());
}

ORBILO_BENCHMARK_MAIN();
