// One HTTP client poll against a hostile server: a loopback server that
// answers a download with an endless stream of interim "100 Continue"
// heads, as fast as the socket takes them. The frame loop polls once per
// frame, so the time of one poll here is what such a server costs a frame.
// Reported: the time of one poll, the 99th percentile ("p99_ms") and the
// slowest poll seen ("max_ms"; on a loaded machine that one is often the
// scheduler's, not the client's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/services/Http.hpp"
#include "tests/services/LoopbackServers.hpp"

namespace {

void BM_PollAgainstInterimFlood(benchmark::State& state) {
    ServiceTest::InterimServer server(ServiceTest::InterimServer::kEndless, "");
    Engine::Http http;
    Engine::HttpOptions o;
    o.totalTimeoutMs = 3'600'000;  // the flood must outlast the run
    bool finished = false;
    http.download(server.url(), nullptr, [&](const Engine::HttpBytesResult&) { finished = true; }, o);
    for (int i = 0; i < 50; ++i) http.poll(10);  // connected, the flood under way
    std::vector<double> ms;
    ms.reserve(1'000'000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        http.poll(0);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (finished || ms.empty()) {
        state.SkipWithError("the request ended during the run");
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_PollAgainstInterimFlood)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
