#pragma once
// Raw loopback sockets for the HTTP client's tests and benchmark, where a
// server must say exactly what a test needs, bad answers included: a port
// of the kernel's choosing on 127.0.0.1, and a server that floods a client
// with interim ("100 Continue") answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace ServiceTest {

// A TCP socket bound to a port of the kernel's choosing on 127.0.0.1, for
// as long as this lives: listening, or only holding the port so that
// nothing else takes it (connections to it are refused).
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && (!listening || ::listen(fd_, 8) == 0) &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            port_ = ntohs(addr.sin_port);
        }
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "http://" + hostPort() + path; }
    // Wakes an accept() blocked on the socket: it fails from now on.
    void shutdown() const { ::shutdown(fd_, SHUT_RDWR); }

private:
    int fd_;
    int port_ = 0;
};

// Serves one connection at a time: reads the request's head, writes
// `interim` interim heads (kEndless: until the client hangs up) and then
// `final`, and closes.
class InterimServer {
public:
    static constexpr std::string_view kInterim = "HTTP/1.1 100 Continue\r\n\r\n";
    static constexpr std::size_t kEndless = std::numeric_limits<std::size_t>::max();

    InterimServer(std::size_t interim, std::string final) : interim_(interim), final_(std::move(final)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~InterimServer() {
        socket_.shutdown();
        if (const int c = client_.load(); c >= 0) ::shutdown(c, SHUT_RDWR);
        thread_.join();
    }
    InterimServer(const InterimServer&) = delete;
    InterimServer& operator=(const InterimServer&) = delete;

    std::string url() const { return socket_.url("/flood"); }

private:
    void serve() {
        // In blocks of whole heads, as a fast server writes them.
        constexpr std::size_t kPerBlock = 2048;
        std::string block;
        for (std::size_t i = 0; i < kPerBlock; ++i) block += kInterim;
        for (;;) {
            const int c = ::accept(socket_.fd(), nullptr, nullptr);
            if (c < 0) return;
            client_ = c;
            std::string in;
            char buf[4096];
            while (in.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, static_cast<std::size_t>(n));
            }
            bool open = true;
            for (std::size_t left = interim_; open && left > 0;) {
                const std::size_t heads = std::min(left, kPerBlock);
                open = sendAll(c, std::string_view(block).substr(0, heads * kInterim.size()));
                if (interim_ != kEndless) left -= heads;
            }
            if (open) sendAll(c, final_);
            client_ = -1;
            ::close(c);
        }
    }
    static bool sendAll(int c, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    const std::size_t interim_;
    const std::string final_;
    LoopbackSocket socket_{true};
    std::atomic<int> client_{-1};
    std::thread thread_;
};

}  // namespace ServiceTest
