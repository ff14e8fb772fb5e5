// One HTTP client poll against a hostile server: a loopback server that
// answers a download with an endless stream of interim "100 Continue"
// heads, as fast as the socket takes them. The frame loop polls once per
// frame, so the time of one poll here is what such a server costs a frame.
// Reported: the time of one poll and the slowest poll seen ("max_ms").
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/services/Http.hpp"

namespace {

// Accepts connections on 127.0.0.1; reads each request's head, then writes
// interim heads until the client hangs up or the server goes.
class FloodServer {
public:
    FloodServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            port_ = ntohs(addr.sin_port);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~FloodServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/flood"; }

private:
    void serve() {
        std::string block;
        while (block.size() < 64 * 1024) block += "HTTP/1.1 100 Continue\r\n\r\n";
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string in;
            char buf[4096];
            while (in.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, static_cast<std::size_t>(n));
            }
            while (!stop_ && ::send(c, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
            }
            ::close(c);
        }
    }

    int fd_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_PollAgainstInterimFlood(benchmark::State& state) {
    FloodServer server;
    Engine::Http http;
    Engine::HttpOptions o;
    o.totalTimeoutMs = 3'600'000;  // the flood must outlast the run
    bool finished = false;
    http.download(server.url(), nullptr, [&](const Engine::HttpBytesResult&) { finished = true; }, o);
    for (int i = 0; i < 50; ++i) http.poll(10);  // connected, the flood under way
    double slowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        http.poll(0);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (finished) state.SkipWithError("the request ended during the run");
    state.counters["max_ms"] = slowest;
}
BENCHMARK(BM_PollAgainstInterimFlood)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
