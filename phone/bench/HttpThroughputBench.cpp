// Kept-alive requests to tervane-host itself (the program, on its abstract
// socket) beside a raw server that answers the same requests with the same
// bytes on the same kind of socket, measured in turn in the same run, on one
// connection and on 16 at once, for a plain reply (the web root, with a
// Content-Length) and a chunked one (the battery status, an XML record).
// "ratio" is host / raw throughput; each case ends in a line
// "RATIO <case> <median>" (ORBILO_BENCH_REPETITIONS repetitions, default 9).
#include "BenchSupport.h"
#include "HostProcess.h"
#include "HostThroughput.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kPlainRequest = "GET / HTTP/1.1\r\n\r\n";
const std::string kChunkedRequest = "GET /PowerManagerService/getBatteryStatus HTTP/1.1\r\n\r\n";

void BM_SocketRequests(benchmark::State& state, const std::string& request, int connections)
{
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string name = host.socketName();
    tervane_bench::measureInTurn(state, request, connections, [&name] { return tervane_bench::connectAbstract(name); },
                                 tervane_bench::RawServer::Kind::abstractSocket, "host");
}

// "listFiles" of a folder of 20 files beside a raw server that lists the
// same folder itself for every request and sends the same XML.
void BM_SocketListing(benchmark::State& state, int connections)
{
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string folder = tervane_bench::makeListingFolder(host.phoneRoot());
    const std::string name = host.socketName();
    tervane_bench::measureInTurn(state, tervane_bench::kListingRequest, connections,
                                 [&name] { return tervane_bench::connectAbstract(name); },
                                 tervane_bench::RawServer::Kind::abstractSocket, "host",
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
        {"socket_plain_1", &kPlainRequest, 1},
        {"socket_plain_16", &kPlainRequest, 16},
        {"socket_chunked_1", &kChunkedRequest, 1},
        {"socket_chunked_16", &kChunkedRequest, 16},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name, BM_SocketRequests, *c.request, c.connections)
            ->Repetitions(tervane_bench::repetitions(9))
            ->DisplayAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const int connections : {1, 16}) {
        benchmark::RegisterBenchmark(("socket_list_" + std::to_string(connections)).c_str(), BM_SocketListing,
                                     connections)
            ->Repetitions(tervane_bench::repetitions(9))
            ->DisplayAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return tervane_bench::runWithRatios(argc, argv);
}
