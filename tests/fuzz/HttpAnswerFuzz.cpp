// libFuzzer target: any bytes as the answer of an HTTP server, spoken by a
// listener on 127.0.0.1 to the game's HTTP client through its public
// interface (a download), so the answer parser is reached exactly as a
// hostile server reaches it. Every answer must end in one completion, within
// the client's own time limits, with a body inside the body limit.
//
// The client follows redirects. So that no input can send it anywhere but
// this listener, every "location" in the input is defaced first (no header
// of that name can remain); scripts/fuzz.sh also runs this target in a
// network namespace with only the loopback device.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Log.hpp"
#include "engine/services/Http.hpp"

namespace {

constexpr std::size_t kMaxInput = 256u << 10;
constexpr std::size_t kMaxBody = 64u << 10;

class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            std::perror("fuzz listener");
            std::abort();
        }
        port_ = ntohs(addr.sin_port);
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int accept() const { return ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

void deface(std::string& text) {
    static constexpr std::string_view kName = "location";
    for (std::size_t i = 0; i + kName.size() <= text.size(); ++i) {
        std::size_t n = 0;
        while (n < kName.size() && std::tolower(static_cast<unsigned char>(text[i + n])) == kName[n]) ++n;
        if (n == kName.size()) text[i] = '_';
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tavolin::Core::Utils::ScopedLogSink quiet([](Tavolin::Core::Utils::LogLevel, std::string_view) {});
    static const Listener listener;
    static Engine::Http http(Engine::HttpOptions{.connectTimeoutMs = 2'000, .totalTimeoutMs = 4'000,
                                                 .maxBodyBytes = kMaxBody, .caFile = {}});
    if (size > kMaxInput) return 0;
    std::string answer(reinterpret_cast<const char*>(data), size);
    deface(answer);

    int completions = 0;
    Engine::HttpBytesResult result;
    http.download("http://127.0.0.1:" + std::to_string(listener.port()) + "/fuzz", {},
                  [&](const Engine::HttpBytesResult& r) {
                      ++completions;
                      result = r;
                  });
    // The client connects and sends its request; the answer goes out once
    // the request's head is in, then the server closes its side.
    int conn = -1;
    std::string request;
    std::size_t sent = 0;
    bool closed = false;
    char buf[4096];
    for (int i = 0; i < 20'000 && completions == 0; ++i) {
        http.poll(1);
        if (conn < 0) {
            conn = listener.accept();
            continue;
        }
        for (ssize_t n; (n = ::recv(conn, buf, sizeof buf, 0)) > 0;) request.append(buf, static_cast<std::size_t>(n));
        if (request.find("\r\n\r\n") == std::string::npos) continue;
        bool gone = false;  // the client closed first (it may stop reading at any point)
        while (sent < answer.size()) {
            const ssize_t n = ::send(conn, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                gone = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        if (!closed && (sent == answer.size() || gone)) {
            ::shutdown(conn, SHUT_WR);
            closed = true;
        }
    }
    if (conn >= 0) ::close(conn);
    if (completions != 1) {
        std::fprintf(stderr, "the download did not complete exactly once (%d)\n", completions);
        std::abort();
    }
    if (result.ok() && result.bytes.size() > kMaxBody) {
        std::fprintf(stderr, "a body of %zu bytes passed the limit of %zu\n", result.bytes.size(), kMaxBody);
        std::abort();
    }
    // Nothing is left for the next input to trip over.
    for (int i = 0; i < 100 && http.pending() > 0; ++i) http.poll(1);
    return 0;
}
