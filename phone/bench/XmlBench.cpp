// The XML data binding on a body of 10,000 records of ten members, each
// beside a baseline measured in the same run on the same bytes:
//   parse:     objects from the body  vs  a bare libxml2 SAX pass
//   serialize: the objects written back  vs  a plain buffered writer that
//              appends the same bytes from plain structs
// Counters: records/s of ours and of the baseline, and ratio = ours /
// baseline (above 1: faster than the baseline).
#include "BenchMain.h"
#include "data_binding/RecordMembers.h"
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/WebServiceObjectParser.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>
#include <zuza/base/Log.h>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <libxml/parser.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

using namespace com_pavex_ruv::data_binding;

namespace {

constexpr int recordCount = 10000;
const std::string urn = orbilo::WebServiceNamespaceURN;
const char listName[] = "MediaFiles";

// A media-file-like record of ten simple members.
class BenchRecord : public WebServiceObjectBase {
public:
    explicit BenchRecord(const AbsoluteXmlName& name = AbsoluteXmlName::Null) : WebServiceObjectBase(name)
    {
        if (name.isEmpty())
            changeXmlName(AbsoluteXmlName(urn, "MediaFile"));
        setRootName("MediaFile");
        setXmlValueHolder(_EmptyXmlValue);
        static const RecordMembers members{
            RecordMember::field<long long>("id"),
            RecordMember::field<std::string>("title"),
            RecordMember::field<std::string>("artist"),
            RecordMember::field<std::string>("album"),
            RecordMember::field<std::string>("path"),
            RecordMember::field<long long>("size"),
            RecordMember::field<int>("duration"),
            RecordMember::field<int>("track"),
            RecordMember::field<bool>("favorite"),
            RecordMember::field<long long>("modified"),
        };
        declareMembers(members);
    }

#define BENCH_MEMBER(Type, Name, key)                                                                           \
    bool get##Name(Type& out) const { return getTyped(AbsoluteXmlName(getNameSpace(), key), out); }             \
    void set##Name(const Type& v) { setValue(AbsoluteXmlName(getNameSpace(), key), WsValue(v)); }
    BENCH_MEMBER(long long, Id, "id")
    BENCH_MEMBER(std::string, Title, "title")
    BENCH_MEMBER(std::string, Artist, "artist")
    BENCH_MEMBER(std::string, Album, "album")
    BENCH_MEMBER(std::string, Path, "path")
    BENCH_MEMBER(long long, Size, "size")
    BENCH_MEMBER(int, Duration, "duration")
    BENCH_MEMBER(int, Track, "track")
    BENCH_MEMBER(bool, Favorite, "favorite")
    BENCH_MEMBER(long long, Modified, "modified")
#undef BENCH_MEMBER

};

struct PlainRecord {
    long long id;
    std::string title, artist, album, path;
    long long size;
    int duration, track;
    bool favorite;
    long long modified;
};

std::vector<PlainRecord> makePlainRecords()
{
    std::vector<PlainRecord> records;
    for (int i = 0; i < recordCount; ++i) {
        const std::string n = std::to_string(i);
        records.push_back({1000000LL + i, "Song " + n + " (Live & Loud)", "Artist " + std::to_string(i % 97),
                           "Album \"" + std::to_string(i % 31) + "\"", "/sdcard/Music/Artist/Album/" + n + ".mp3",
                           4000000LL + i * 17LL, 180000 + i, i % 20 + 1, i % 3 == 0, 1700000000000LL + i});
    }
    return records;
}

// The plain writer: the same bytes, appended straight from the structs.
void appendEscaped(std::string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

void appendElement(std::string& out, const char* name, const std::string& text, bool escape)
{
    out += '<';
    out += name;
    out += '>';
    if (escape)
        appendEscaped(out, text);
    else
        out += text;
    out += "</";
    out += name;
    out += '>';
}

std::string writePlain(const std::vector<PlainRecord>& records)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><";
    out += listName;
    out += " xmlns=\"" + urn + "\" xmlns:xsi=\"" + orbilo::XmlSchemaInstanceNamespace + "\">";
    for (const auto& r : records) {
        out += "<mediaFile xsi:type=\"MediaFile\">";
        appendElement(out, "id", std::to_string(r.id), false);
        appendElement(out, "title", r.title, true);
        appendElement(out, "artist", r.artist, true);
        appendElement(out, "album", r.album, true);
        appendElement(out, "path", r.path, true);
        appendElement(out, "size", std::to_string(r.size), false);
        appendElement(out, "duration", std::to_string(r.duration), false);
        appendElement(out, "track", std::to_string(r.track), false);
        appendElement(out, "favorite", r.favorite ? "true" : "false", false);
        appendElement(out, "modified", std::to_string(r.modified), false);
        out += "</mediaFile>";
    }
    out += "</";
    out += listName;
    out += '>';
    return out;
}

// Ours: the list element and one serialised object after another into one
// buffer (the result stream sends each object as a chunk of its own). The
// buffer is what goes out, as the plain writer's string is.
std::vector<unsigned char> writeObjects(const std::vector<boost::shared_ptr<BenchRecord>>& records)
{
    static const auto resolver = boost::make_shared<XmlNameResolver>(urn);
    WebServiceObjectSerializer serializer(resolver);
    std::vector<unsigned char> buffer;
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><";
    buffer.insert(buffer.end(), head.begin(), head.end());
    WebServiceObjectSerializer::serializeElementNameWithPrefix(urn, listName, buffer, *resolver);
    WebServiceObjectSerializer::serializeAllPrefixAttributes(buffer, *resolver);
    buffer.push_back('>');
    for (const auto& record : records)
        serializer.serializeObject(*record, false, buffer);
    WebServiceObjectSerializer::serializeEndElement(urn, listName, buffer, *resolver);
    return buffer;
}

std::vector<boost::shared_ptr<BenchRecord>> parseObjects(const std::string& body)
{
    WebServiceObjectParser<BenchRecord> parser(urn, listName);
    parser.startParsing();
    constexpr std::size_t piece = 64 * 1024;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    for (std::size_t at = 0; at < body.size(); at += piece)
        parser.pushText(bytes + at, std::min(piece, body.size() - at));
    const auto* results = parser.finishParsing();
    if (!results)
        throw std::runtime_error("the body did not parse: " + parser.getErrorMessage());
    // As the request stream does: the objects move out of the parser.
    return std::move(*results);
}

// The baseline parse: libxml2's push parser with SAX2 callbacks that only
// count, fed the same pieces.
struct SaxCounts {
    long elements = 0;
    long textBytes = 0;
};

void saxStart(void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
              const xmlChar**)
{
    ++static_cast<SaxCounts*>(data)->elements;
}
void saxEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void saxCharacters(void* data, const xmlChar*, int length)
{
    static_cast<SaxCounts*>(data)->textBytes += length;
}

long bareSaxPass(const std::string& body)
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = saxStart;
    handler.endElementNs = saxEnd;
    handler.characters = saxCharacters;
    SaxCounts counts;
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &counts, nullptr, 0, nullptr);
    constexpr std::size_t piece = 64 * 1024;
    for (std::size_t at = 0; at < body.size(); at += piece)
        xmlParseChunk(context, body.data() + at, static_cast<int>(std::min(piece, body.size() - at)), 0);
    xmlParseChunk(context, nullptr, 0, 1);
    xmlFreeParserCtxt(context);
    return counts.elements;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, double ours, double baseline)
{
    const double records = double(recordCount) * double(state.iterations());
    state.counters["records_per_s"] = records / ours;
    state.counters["baseline_records_per_s"] = records / baseline;
    state.counters["ratio"] = baseline / ours;
}

void quietLog()
{
    zuza::base::setLogSink([](const std::string&, int, const std::string&) {}, zuza::base::kDefaultLogLevel);
}

void BM_ParseRecords(benchmark::State& state)
{
    quietLog();
    const std::string body = writePlain(makePlainRecords());
    if (parseObjects(body).size() != recordCount || bareSaxPass(body) != 1 + 11L * recordCount) {
        state.SkipWithError("the body does not hold the records");
        return;
    }
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(parseObjects(body));
        ours += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(bareSaxPass(body));
        baseline += secondsSince(start);
    }
    report(state, ours, baseline);
    state.SetBytesProcessed(int64_t(body.size()) * state.iterations());
}

void BM_SerializeRecords(benchmark::State& state)
{
    quietLog();
    const auto plain = makePlainRecords();
    const std::string expected = writePlain(plain);
    const auto records = parseObjects(expected);
    const auto written = writeObjects(records);
    if (std::string(written.begin(), written.end()) != expected) {
        state.SkipWithError("the two writers disagree");
        return;
    }
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(writeObjects(records));
        ours += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(writePlain(plain));
        baseline += secondsSince(start);
    }
    report(state, ours, baseline);
}

} // namespace

BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerializeRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

ORBILO_BENCHMARK_MAIN();
