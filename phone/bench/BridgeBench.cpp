// Kept-alive requests through tervane-host's TCP bridge (a debug bridge's
// port forward to the service) beside a raw TCP server on 127.0.0.1 that
// answers the same requests with the same bytes, measured in turn in the
// same run, on one connection and on 16 at once, for a plain reply (the web
// root) and a chunked one (the battery status). "ratio" is bridge / raw TCP
// throughput; each case ends in a line "RATIO <case> <median>"
// (ORBILO_BENCH_REPETITIONS repetitions, default 9).
#include "BenchSupport.h"
#include "HostProcess.h"
#include "HostThroughput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kPlainRequest = "GET / HTTP/1.1\r\n\r\n";
const std::string kChunkedRequest = "GET /PowerManagerService/getBatteryStatus HTTP/1.1\r\n\r\n";

uint16_t bridgePort(const tervane_test::HostProcess& host)
{
    const std::string prefix = "tervane-host: bridge on 127.0.0.1:";
    for (const std::string& line : host.outputLines()) {
        if (line.rfind(prefix, 0) == 0)
            return uint16_t(std::atoi(line.c_str() + prefix.size()));
    }
    return 0;
}

void BM_BridgeRequests(benchmark::State& state, const std::string& request, int connections)
{
    tervane_test::HostProcess host({"--tcp", "127.0.0.1:0"});
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const uint16_t port = bridgePort(host);
    tervane_bench::measureInTurn(state, request, connections, [port] { return tervane_bench::connectLoopback(port); },
                                 tervane_bench::RawServer::Kind::loopbackTcp, "bridge");
}

// "listFiles" of a folder of 20 files through the bridge beside a raw TCP
// server that lists the same folder itself and sends the same XML.
void BM_BridgeListing(benchmark::State& state, int connections)
{
    tervane_test::HostProcess host({"--tcp", "127.0.0.1:0"});
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string folder = tervane_bench::makeListingFolder(host.phoneRoot());
    const uint16_t port = bridgePort(host);
    tervane_bench::measureInTurn(state, tervane_bench::kListingRequest, connections,
                                 [port] { return tervane_bench::connectLoopback(port); },
                                 tervane_bench::RawServer::Kind::loopbackTcp, "bridge",
                                 tervane_bench::folderListingReplies(folder));
}

} // namespace

int main(int argc, char** argv)
{
    struct Case {
        const char* name;
        const std::string* request;
        int connections;
    };
    const Case cases[] = {
        {"bridge_plain_1", &kPlainRequest, 1},
        {"bridge_plain_16", &kPlainRequest, 16},
        {"bridge_chunked_1", &kChunkedRequest, 1},
        {"bridge_chunked_16", &kChunkedRequest, 16},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name, BM_BridgeRequests, *c.request, c.connections)
            ->Repetitions(tervane_bench::repetitions(9))
            ->DisplayAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const int connections : {1, 16}) {
        benchmark::RegisterBenchmark(("bridge_list_" + std::to_string(connections)).c_str(), BM_BridgeListing,
                                     connections)
            ->Repetitions(tervane_bench::repetitions(9))
            ->DisplayAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return tervane_bench::runWithRatios(argc, argv);
}
