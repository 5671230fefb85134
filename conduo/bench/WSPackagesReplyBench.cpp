// Reading a large installed-packages reply into web-service objects, beside a
// bare streaming pass over the same bytes in the same run.
//
// The reply is generated: every field of every record present, as the
// phone's application service sends whole parcel records, with the
// application record repeated inside each component as on the wire.
#include "OBLError.h"
#include "WSClassInfo.h"
#include "WSCollectionOfPackageInfo.h"
#include "WSObject.h"
#include "WSPackageInfo.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QFile>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <malloc.h>

namespace {

constexpr qsizetype targetReplyBytes = 30 * 1000 * 1000;
constexpr int itemsPerList = 3;

// Fills every field of a new object of the class, nested records included.
WSObjectPtr filled(const WSClassInfo& info, int serial)
{
    WSObjectPtr object = info.create();
    for (int k = 0; k < info.fieldCount(); ++k) {
        const WSFieldInfo& field = info.fields()[std::size_t(k)];
        switch (field.kind) {
        case WSKind::Text:
            object->setValueAt(k, QStringLiteral("com.example.app%1.%2").arg(serial).arg(field.property));
            break;
        case WSKind::Int:
            object->setValueAt(k, qint32(serial * 31 + k));
            break;
        case WSKind::LongLong:
            object->setValueAt(k, qint64(1400000000000LL + serial));
            break;
        case WSKind::Float:
            object->setValueAt(k, float(k) / 4);
            break;
        case WSKind::Bool:
            object->setValueAt(k, (serial + k) % 2 == 0);
            break;
        case WSKind::Object:
            // A bundle's EMPTY would nest bundles without end.
            if (&field.objectClass() != &info)
                object->setValueAt(k, filled(field.objectClass(), serial));
            break;
        case WSKind::ObjectList: {
            WSObjectList items;
            for (int i = 0; i < itemsPerList; ++i)
                items.append(filled(field.objectClass(), serial));
            object->setValueAt(k, items);
            break;
        }
        case WSKind::TextList:
            object->setValueAt(k, QStringList{QStringLiteral("android.permission.INTERNET"),
                                              QStringLiteral("android.permission.READ_CONTACTS")});
            break;
        case WSKind::IntList:
            object->setValueAt(k, QList<qint32>{1015, 3003});
            break;
        case WSKind::LongLongList:
            object->setValueAt(k, QList<qint64>{1099511627776LL});
            break;
        }
        object->setBitmap(field.mask, object->bitmap(field.mask) | field.bitMask());
    }
    return object;
}

const QByteArray& packagesReply()
{
    static const QByteArray reply = [] {
        const QByteArray onePackage = WSXMLDocument::XMLDataWithRootElement(
            *filled(WSPackageInfo::staticClassInfo(), 0)->toXML(QStringLiteral("PackageInfo")));
        const qsizetype count = targetReplyBytes / onePackage.size() + 1;
        WSObjectList packages;
        for (qsizetype i = 0; i < count; ++i)
            packages.append(filled(WSPackageInfo::staticClassInfo(), int(i)));
        WSCollectionOfPackageInfo collection;
        collection.setValueAt(0, packages);
        collection.setBitmap_1(1);
        return WSXMLDocument::XMLDataWithRootElement(*collection.toXML(QStringLiteral("PackageInfos")));
    }();
    return reply;
}

std::shared_ptr<WSCollectionOfPackageInfo> readPackages(const QByteArray& reply)
{
    OBLError error;
    const std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(reply, &error);
    return root ? WSCollectionOfPackageInfo::initFromXML(*root, &error) : nullptr;
}

// Every token of the reply, fed in the same pieces as the document reader
// feeds them, so that the two differ only in what they build.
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

// Peak resident memory that the work adds, in bytes: the kernel's high-water
// mark is reset to the current size first (and freed heap handed back), so
// earlier iterations do not hide what this one needs.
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

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadPackagesReply(benchmark::State& state)
{
    const QByteArray& reply = packagesReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPackages(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_ReadPackagesReply)->Unit(benchmark::kMillisecond);

void BM_StreamPackagesReply(benchmark::State& state)
{
    const QByteArray& reply = packagesReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(streamTokens(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_StreamPackagesReply)->Unit(benchmark::kMillisecond);

// Both passes in each iteration, so that their ratio comes from one run on
// one machine state.
void BM_ReadVersusStream(benchmark::State& state)
{
    const QByteArray& reply = packagesReply();
    const double megabytes = double(reply.size()) / 1e6;
    bool ok = readPackages(reply) && streamTokens(reply) > 0;
    const double readPeak = peakBytesOf([&] { benchmark::DoNotOptimize(readPackages(reply)); });
    const double streamPeak = peakBytesOf([&] { benchmark::DoNotOptimize(streamTokens(reply)); });

    double readSeconds = 0;
    double streamSeconds = 0;
    for (auto _ : state) {
        readSeconds += seconds([&] { benchmark::DoNotOptimize(readPackages(reply)); });
        streamSeconds += seconds([&] { benchmark::DoNotOptimize(streamTokens(reply)); });
    }
    if (!ok)
        state.SkipWithError("the generated reply did not read");
    const double n = double(state.iterations());
    state.counters["reply_MB"] = megabytes;
    state.counters["read_MBps"] = megabytes * n / readSeconds;
    state.counters["stream_MBps"] = megabytes * n / streamSeconds;
    state.counters["read_to_stream_time"] = readSeconds / streamSeconds;
    state.counters["read_peak_MB"] = readPeak / 1e6;
    state.counters["stream_peak_MB"] = streamPeak / 1e6;
    state.counters["read_peak_per_reply_byte"] = readPeak / double(reply.size());
}
BENCHMARK(BM_ReadVersusStream)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
