#include "engine/services/Http.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/Log.hpp"
#include "engine/services/UniqueFd.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

namespace {

using Clock = std::chrono::steady_clock;

// Connections libcurl keeps open at once; further requests queue inside
// curl until one frees up.
constexpr long kMaxConnections = 8;
constexpr long kMaxRedirects = 5;
// The largest header block of an answer the plain engine reads.
constexpr std::size_t kMaxHead = 64 * 1024;
// The longest chunk-size or trailer line of a chunked answer.
constexpr std::size_t kMaxLine = 4096;
// Bytes one poll reads from one connection at most, so a fast download
// cannot hold up a frame.
constexpr std::size_t kReadBudget = 1u << 20;

// libcurl's error texts for the same failures, so a log reads the same
// whichever engine ran the request.
constexpr const char* kCouldntResolve = "Couldn't resolve host name";
constexpr const char* kCouldntConnect = "Couldn't connect to server";
constexpr const char* kTimeout = "Timeout was reached";
constexpr const char* kBadUrl = "URL using bad/illegal format or missing URL";
constexpr const char* kWeirdReply = "Weird server reply";
constexpr const char* kEmptyReply = "Server returned nothing (no headers, no data)";
constexpr const char* kPartial = "Transferred a partial file";
constexpr const char* kRecvError = "Failure when receiving data from the peer";
constexpr const char* kSendError = "Failure when sending data to the peer";
constexpr const char* kTooManyRedirects = "Number of redirects hit maximum amount";

// The total timeout's text, libcurl's wording; `more` ends its parentheses.
std::string timedOut(long totalMs, std::string_view more) {
    return std::string(kTimeout) + " (Operation timed out after " + std::to_string(totalMs) + " milliseconds" +
           std::string(more) + ")";
}

// One byte as %XX, upper-case hex.
void appendPercent(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
}

// --- libcurl, loaded on first need ------------------------------------------

struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_version_info) version_info = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_setopt) multi_setopt = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Loaded and initialised once per process, never unloaded nor cleaned up:
// its resolver threads may outlive a client, and other users of OpenSSL in
// the process may still need it at exit. Null, with the reason in *why,
// when it cannot be loaded.
const CurlApi* curlApi(std::string* why) {
    struct Loaded {
        CurlApi api;
        std::string error;  // empty: loaded
    };
    static const Loaded loaded = [] {
        Loaded l;
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = ::dlerror();
            l.error = std::string("libcurl cannot be loaded (") + (e ? e : "?") + ")";
            return l;
        }
        bool all = true;
        auto bind = [&](auto& fn, const char* name) {
            void* sym = ::dlsym(lib, name);
            all = all && sym != nullptr;
            static_assert(sizeof fn == sizeof sym);
            std::memcpy(&fn, &sym, sizeof fn);  // object to function pointer, as POSIX allows
        };
        CurlApi& a = l.api;
        bind(a.global_init, "curl_global_init");
        bind(a.version_info, "curl_version_info");
        bind(a.easy_init, "curl_easy_init");
        bind(a.easy_setopt, "curl_easy_setopt");
        bind(a.easy_getinfo, "curl_easy_getinfo");
        bind(a.easy_cleanup, "curl_easy_cleanup");
        bind(a.easy_strerror, "curl_easy_strerror");
        bind(a.multi_init, "curl_multi_init");
        bind(a.multi_setopt, "curl_multi_setopt");
        bind(a.multi_cleanup, "curl_multi_cleanup");
        bind(a.multi_add_handle, "curl_multi_add_handle");
        bind(a.multi_remove_handle, "curl_multi_remove_handle");
        bind(a.multi_perform, "curl_multi_perform");
        bind(a.multi_poll, "curl_multi_poll");
        bind(a.multi_info_read, "curl_multi_info_read");
        bind(a.multi_strerror, "curl_multi_strerror");
        bind(a.slist_append, "curl_slist_append");
        bind(a.slist_free_all, "curl_slist_free_all");
        if (!all) {
            l.error = "libcurl lacks functions this client needs";
            return l;
        }
        const CURLcode rc = a.global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            l.error = std::string("libcurl cannot start: ") + a.easy_strerror(rc);
            return l;
        }
        const curl_version_info_data* info = a.version_info(CURLVERSION_NOW);
        if (!info || !(info->features & CURL_VERSION_ASYNCHDNS)) {
            Log::warning("Http: this libcurl resolves names synchronously; a slow DNS answer can stall a frame");
        }
        return l;
    }();
    if (!loaded.error.empty()) {
        if (why) *why = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

struct EasyDeleter {
    const CurlApi* api = nullptr;
    void operator()(CURL* easy) const noexcept { api->easy_cleanup(easy); }
};
struct MultiDeleter {
    const CurlApi* api = nullptr;
    void operator()(CURLM* multi) const noexcept { api->multi_cleanup(multi); }
};
struct SlistDeleter {
    const CurlApi* api = nullptr;
    void operator()(curl_slist* list) const noexcept { api->slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

// Loopback never goes through a proxy (the test server, a local game
// server); otherwise the user's no_proxy list still applies, since setting
// the option replaces the environment's.
std::string noProxyList() {
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    std::string list = env ? env : "";
    if (list == "*") return list;
    if (!list.empty()) list += ",";
    return list + "localhost,127.0.0.0/8,::1";
}

// Where the answer goes: it never holds more than cap bytes.
struct BodySink {
    std::string body;
    std::size_t cap = 0;  // invariant: body.size() <= cap
    bool overflow = false;

    bool append(const char* data, std::size_t n) {
        if (n > cap - body.size()) {
            overflow = true;
            return false;
        }
        body.append(data, n);
        return true;
    }
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    const std::size_t n = size * count;
    return static_cast<BodySink*>(user)->append(data, n) ? n : 0;  // anything but n makes curl abort
}

// --- the plain engine ---------------------------------------------------------

// Where a plain http URL points.
struct Target {
    std::string host;        // without brackets
    int port = 80;
    std::string hostHeader;  // host[:port] as sent
    std::string path;        // the request target: path and query
};

enum class Route { Plain, Curl, Bad };

bool loopbackHost(std::string_view host) {
    return equalsNoCase(host, "localhost") || host.starts_with("127.") || host == "::1";
}

// Whether libcurl would send this request through a proxy from the
// environment. (libcurl reads only the lower-case http_proxy; a loopback
// host never goes through one, see noProxyList.) Any proxy setting sends a
// non-loopback request to libcurl, which applies no_proxy itself.
bool proxyMayApply(std::string_view host) {
    if (loopbackHost(host)) return false;
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// Splits an http:// URL. Curl: a form the plain engine leaves to libcurl
// (user info, a host name beyond ASCII letters, digits, '-', '_' and '.').
Route parsePlain(std::string_view url, Target& out) {
    std::string_view rest = url.substr(7);  // after "http://"
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return Route::Curl;
    std::string_view host, port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return Route::Bad;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return Route::Bad;
            port = after.substr(1);
        }
        in6_addr probe{};
        if (::inet_pton(AF_INET6, std::string(host).c_str(), &probe) != 1) return Route::Bad;
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        for (const char c : host) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) return Route::Curl;  // an international name: libcurl converts it
            if (!std::isalnum(u) && c != '-' && c != '.' && c != '_') return Route::Bad;
        }
    }
    if (host.empty()) return Route::Bad;
    out.port = 80;
    if (!port.empty()) {
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return Route::Bad;
        }
        out.port = std::stoi(std::string(port));
        if (out.port < 1 || out.port > 65535) return Route::Bad;
    }
    out.host = std::string(host);
    out.hostHeader = authority.starts_with('[') ? "[" + out.host + "]" : out.host;
    if (out.port != 80) out.hostHeader += ":" + std::to_string(out.port);
    if (const std::size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
    out.path.clear();
    if (!tail.starts_with('/')) out.path = "/";
    for (const char c : tail) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return Route::Bad;
        if (u >= 0x80) {
            appendPercent(out.path, u);
        } else {
            out.path += c;
        }
    }
    return Route::Plain;
}

// A Location header resolved against the URL it answered; empty when it
// is not a URL the client may follow.
std::string resolveLocation(std::string_view base, std::string_view location) {
    while (!location.empty() && (location.back() == ' ' || location.back() == '\t')) location.remove_suffix(1);
    for (const char c : location) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return {};
    }
    if (startsWithNoCase(location, "http://") || startsWithNoCase(location, "https://")) return std::string(location);
    if (location.find("://") != std::string_view::npos) return {};  // another scheme
    const std::size_t schemeEnd = base.find("://");
    const std::string_view scheme = base.substr(0, schemeEnd);
    if (location.starts_with("//")) return std::string(scheme) + ":" + std::string(location);
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t pathStart = std::min(base.find_first_of("/?#", authorityStart), base.size());
    const std::string origin(base.substr(0, pathStart));
    if (location.starts_with('/')) return origin + std::string(location);
    // Relative to the directory of the base path, "." and ".." resolved.
    std::string_view path = base.substr(pathStart);
    path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
    const std::size_t slash = path.rfind('/');
    const std::string joined = (slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1))) + std::string(location);
    const std::size_t queryAt = std::min(joined.find('?'), joined.size());
    std::vector<std::string_view> kept;
    std::string_view rest = std::string_view(joined).substr(1, queryAt - 1);
    for (;;) {
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view segment = rest.substr(0, end);
        const bool last = end == rest.size();
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
            if (last) kept.emplace_back();
        } else if (segment == ".") {
            if (last) kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last) break;
        rest.remove_prefix(end + 1);
    }
    std::string out = origin;
    for (const std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    if (kept.empty()) out += '/';
    return out + joined.substr(queryAt);
}

struct Address {
    sockaddr_storage addr{};
    socklen_t length = 0;
};

// A name lookup on a thread of its own. The thread shares this with the
// transfer: a transfer that ends first just lets go, and the thread ends
// on its own when the resolver answers.
struct Lookup {
    std::mutex mutex;
    bool done = false;
    std::vector<Address> addresses;
    std::string error;
};

std::vector<Address> fromAddrInfo(const addrinfo* list) {
    std::vector<Address> out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.addr, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        out.push_back(address);
    }
    return out;
}

// The addresses of a numeric host or of localhost, without a lookup.
bool addressesWithoutLookup(const std::string& host, int port, std::vector<Address>& out) {
    auto add4 = [&](const char* text) {
        Address a;
        auto* in = reinterpret_cast<sockaddr_in*>(&a.addr);
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET, text, &in->sin_addr) != 1) return false;
        a.length = sizeof(sockaddr_in);
        out.push_back(a);
        return true;
    };
    auto add6 = [&](const char* text) {
        Address a;
        auto* in = reinterpret_cast<sockaddr_in6*>(&a.addr);
        in->sin6_family = AF_INET6;
        in->sin6_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET6, text, &in->sin6_addr) != 1) return false;
        a.length = sizeof(sockaddr_in6);
        out.push_back(a);
        return true;
    };
    if (equalsNoCase(host, "localhost")) {
        // As libcurl does: the loopback addresses, no resolver. IPv4 first,
        // where local servers most often listen.
        add4("127.0.0.1");
        add6("::1");
        return true;
    }
    return add4(host.c_str()) || add6(host.c_str());
}

// One plain HTTP/1.1 request on a connection of its own ("Connection:
// close"): resolve, connect, send, then read the answer's head and body
// (Content-Length, chunked, or up to the close).
class Wire {
public:
    enum class State { Working, Done, Failed, Redirect };

    Wire(Target target, std::string request, BodySink& sink, Clock::time_point connectBy, Clock::time_point finishBy,
         long connectMs, long totalMs)
        : target_(std::move(target)), request_(std::move(request)), sink_(sink), connectBy_(connectBy),
          finishBy_(finishBy), connectMs_(connectMs), totalMs_(totalMs) {}

    // Starts the lookup or the first connect; the state after it.
    State start() {
        if (addressesWithoutLookup(target_.host, target_.port, addresses_)) return connectNext();
        auto lookup = std::make_shared<Lookup>();
        try {
            std::thread([lookup, host = target_.host, port = std::to_string(target_.port)] {
                addrinfo hints{};
                hints.ai_family = AF_UNSPEC;
                hints.ai_socktype = SOCK_STREAM;
                addrinfo* found = nullptr;
                const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
                std::vector<Address> addresses = rc == 0 ? fromAddrInfo(found) : std::vector<Address>{};
                if (found) ::freeaddrinfo(found);
                std::lock_guard lock(lookup->mutex);
                lookup->addresses = std::move(addresses);
                if (rc != 0) lookup->error = ::gai_strerror(rc);
                lookup->done = true;
            }).detach();
        } catch (const std::system_error&) {
            return fail(std::string(kCouldntResolve) + " (no thread for the lookup)");
        }
        lookup_ = std::move(lookup);
        step_ = Step::Resolving;
        return State::Working;
    }

    bool resolving() const { return step_ == Step::Resolving; }
    int fd() const { return fd_.get(); }
    // What poll() should wait for on fd().
    short events() const {
        switch (step_) {
            case Step::Connecting:
            case Step::Sending: return POLLOUT;
            case Step::Head:
            case Step::Body: return POLLIN;
            default: return 0;
        }
    }
    long status() const { return status_; }
    const std::string& location() const { return location_; }
    const std::string& error() const { return error_; }

    State step(short revents, Clock::time_point now) {
        State s = advance(revents);
        if (s != State::Working) return s;
        if (!connected_ && now >= connectBy_) {
            return fail(std::string(kTimeout) + " (Connection timed out after " + std::to_string(connectMs_) + " milliseconds)");
        }
        if (now >= finishBy_) {
            return fail(timedOut(totalMs_, " with " + std::to_string(sink_.body.size()) + " bytes received"));
        }
        return State::Working;
    }

private:
    enum class Step { Resolving, Connecting, Sending, Head, Body, Finished };
    enum class Framing { Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailer };

    State fail(std::string error) {
        error_ = std::move(error);
        step_ = Step::Finished;
        fd_.reset();
        return State::Failed;
    }
    State done() {
        step_ = Step::Finished;
        fd_.reset();
        return State::Done;
    }

    State advance(short revents) {
        if (step_ == Step::Resolving) {
            std::lock_guard lock(lookup_->mutex);
            if (!lookup_->done) return State::Working;
            if (!lookup_->error.empty() || lookup_->addresses.empty()) {
                return fail(std::string(kCouldntResolve) + " (Could not resolve host: " + target_.host + ")");
            }
            addresses_ = std::move(lookup_->addresses);
        }
        if (step_ == Step::Resolving) {
            lookup_.reset();
            const State s = connectNext();
            if (s != State::Working || step_ == Step::Connecting) return s;
        } else if (step_ == Step::Connecting) {
            if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return State::Working;
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            if (err != 0) {
                lastConnectError_ = std::strerror(err);
                fd_.reset();
                const State s = connectNext();
                if (s != State::Working || step_ == Step::Connecting) return s;
            } else {
                connected();
            }
        }
        if (step_ == Step::Sending) {
            const State s = send();
            if (s != State::Working || step_ == Step::Sending) return s;
            return State::Working;  // the answer is read once poll says so
        }
        if ((step_ == Step::Head || step_ == Step::Body) && (revents & (POLLIN | POLLERR | POLLHUP)) != 0) return receive();
        return State::Working;
    }

    State connectNext() {
        while (nextAddress_ < addresses_.size()) {
            const Address& a = addresses_[nextAddress_++];
            UniqueFd fd(::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            if (!fd) {
                lastConnectError_ = std::strerror(errno);
                continue;
            }
            const int rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a.addr), a.length);
            if (rc == 0 || errno == EINPROGRESS) {
                fd_ = std::move(fd);
                if (rc == 0) {
                    connected();
                } else {
                    step_ = Step::Connecting;
                }
                return State::Working;
            }
            lastConnectError_ = std::strerror(errno);
        }
        return fail(std::string(kCouldntConnect) + " (Failed to connect to " + target_.host + " port " +
                    std::to_string(target_.port) + ": " + (lastConnectError_.empty() ? "no address" : lastConnectError_) + ")");
    }

    void connected() {
        connected_ = true;
        const int one = 1;
        ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        step_ = Step::Sending;
    }

    State send() {
        while (sent_ < request_.size()) {
            const ssize_t n = ::send(fd_.get(), request_.data() + sent_, request_.size() - sent_, MSG_NOSIGNAL);
            if (n > 0) {
                sent_ += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return State::Working;
            } else {
                return fail(std::string(kSendError) + " (" + std::strerror(errno) + ")");
            }
        }
        request_ = std::string();
        step_ = Step::Head;
        return State::Working;
    }

    State receive() {
        char buffer[16 * 1024];
        std::size_t budget = kReadBudget;
        while (budget > 0) {
            const ssize_t n = ::recv(fd_.get(), buffer, std::min(sizeof buffer, budget), 0);
            if (n > 0) {
                budget -= static_cast<std::size_t>(n);
                received_ = true;
                const State s = feed(buffer, static_cast<std::size_t>(n));
                if (s != State::Working) return s;
            } else if (n == 0) {
                return endOfStream();
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return State::Working;
            } else {
                return fail(std::string(kRecvError) + " (" + std::strerror(errno) + ")");
            }
        }
        return State::Working;
    }

    State endOfStream() {
        if (step_ == Step::Head) return fail(received_ ? std::string(kWeirdReply) + " (the answer ends inside its header)" : kEmptyReply);
        if (framing_ == Framing::UntilClose) return done();
        return fail(std::string(kPartial) + " (the connection closed before the end of the answer)");
    }

    State feed(const char* data, std::size_t n) {
        if (step_ == Step::Body) return body(data, n);
        input_.append(data, n);
        while (step_ == Step::Head) {
            std::size_t end = input_.find("\r\n\r\n");
            std::size_t skip = 4;
            if (const std::size_t lf = input_.find("\n\n"); lf < end) {
                end = lf;
                skip = 2;
            }
            if (end == std::string::npos) {
                if (input_.size() > kMaxHead) return fail(std::string(kWeirdReply) + " (a header larger than 64 kB)");
                return State::Working;
            }
            if (end > kMaxHead) return fail(std::string(kWeirdReply) + " (a header larger than 64 kB)");
            const State s = head(std::string_view(input_).substr(0, end));
            if (s != State::Working) return s;
            input_.erase(0, end + skip);
            if (status_ >= 100 && status_ < 200) {
                status_ = 0;  // an interim answer: the real one follows
                continue;
            }
        }
        // What came after the head is the start of the body.
        std::string rest;
        rest.swap(input_);
        return rest.empty() ? bodyComplete() : body(rest.data(), rest.size());
    }

    // Parses the status line and headers; sets the framing of the body.
    State head(std::string_view text) {
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            const std::size_t nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            if (line.ends_with('\r')) line.remove_suffix(1);
            lines.push_back(line);
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        }
        if (lines.empty()) return fail(std::string(kWeirdReply) + " (no status line)");
        const std::string_view statusLine = lines[0];
        if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
            !std::all_of(statusLine.begin() + 9, statusLine.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }) ||
            (statusLine.size() > 12 && statusLine[12] != ' ')) {
            return fail(std::string(kWeirdReply) + " (not an HTTP/1 status line)");
        }
        status_ = std::stol(std::string(statusLine.substr(9, 3)));
        const bool http10 = statusLine[7] == '0';
        bool chunked = false, coded = false;
        bool hasLength = false;
        std::uint64_t length = 0;
        location_.clear();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string_view line = lines[i];
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0) return fail(std::string(kWeirdReply) + " (a malformed header line)");
            const std::string_view name = line.substr(0, colon);
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            if (equalsNoCase(name, "content-length")) {
                if (value.empty() || value.size() > 18 ||
                    !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    return fail(std::string(kWeirdReply) + " (a malformed Content-Length)");
                }
                const std::uint64_t v = std::stoull(std::string(value));
                if (hasLength && length != v) return fail(std::string(kWeirdReply) + " (two different Content-Lengths)");
                hasLength = true;
                length = v;
            } else if (equalsNoCase(name, "transfer-encoding")) {
                // The last coding decides: chunked, or up to the close.
                const std::size_t comma = value.rfind(',');
                std::string_view last = comma == std::string_view::npos ? value : value.substr(comma + 1);
                while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
                chunked = equalsNoCase(last, "chunked");
                coded = true;  // a Content-Length no longer counts
            } else if (equalsNoCase(name, "location")) {
                location_ = std::string(value);
            }
        }
        if (status_ < 200) return State::Working;
        step_ = Step::Body;
        if (status_ == 204 || status_ == 304) {
            framing_ = Framing::Length;
            remaining_ = 0;
        } else if (chunked && !http10) {
            framing_ = Framing::Chunked;
            chunk_ = Chunk::Size;
        } else if (hasLength && !coded) {
            framing_ = Framing::Length;
            remaining_ = length;
            if (length > sink_.cap) {
                sink_.overflow = true;
                return fail("");
            }
        } else {
            framing_ = Framing::UntilClose;
        }
        return State::Working;
    }

    // The head is read: a redirect ends here, an empty body too.
    State bodyComplete() {
        if (isRedirect()) return redirect();
        if (framing_ == Framing::Length && remaining_ == 0) return done();
        return State::Working;
    }

    bool isRedirect() const {
        return (status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308) && !location_.empty();
    }
    State redirect() {
        step_ = Step::Finished;
        fd_.reset();
        return State::Redirect;
    }

    State body(const char* data, std::size_t n) {
        if (isRedirect()) return redirect();  // its body means nothing
        switch (framing_) {
            case Framing::UntilClose:
                return sink_.append(data, n) ? State::Working : fail("");
            case Framing::Length: {
                const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining_));
                if (!sink_.append(data, take)) return fail("");
                remaining_ -= take;
                return remaining_ == 0 ? done() : State::Working;
            }
            case Framing::Chunked: return chunked(data, n);
        }
        return State::Working;
    }

    State chunked(const char* data, std::size_t n) {
        std::size_t i = 0;
        while (i < n) {
            if (chunk_ == Chunk::Data) {
                const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n - i, remaining_));
                if (!sink_.append(data + i, take)) return fail("");
                i += take;
                remaining_ -= take;
                if (remaining_ == 0) chunk_ = Chunk::DataEnd;
                continue;
            }
            // Size, DataEnd and Trailer are lines.
            const char c = data[i++];
            if (c != '\n') {
                if (input_.size() >= kMaxLine) return fail(std::string(kWeirdReply) + " (a chunk line longer than 4 kB)");
                input_.push_back(c);
                continue;
            }
            std::string_view line = input_;
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (chunk_ == Chunk::DataEnd) {
                if (!line.empty()) return fail(std::string(kWeirdReply) + " (a chunk longer than its size)");
                chunk_ = Chunk::Size;
            } else if (chunk_ == Chunk::Size) {
                const std::string_view digits = line.substr(0, std::min(line.find_first_of("; \t"), line.size()));
                if (digits.empty() || digits.size() > 15) return fail(std::string(kWeirdReply) + " (a malformed chunk size)");
                std::uint64_t size = 0;
                for (const char d : digits) {
                    const int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                                  : (d >= 'a' && d <= 'f')                    ? d - 'a' + 10
                                  : (d >= 'A' && d <= 'F')                    ? d - 'A' + 10
                                                                              : -1;
                    if (v < 0) return fail(std::string(kWeirdReply) + " (a malformed chunk size)");
                    size = size * 16 + static_cast<std::uint64_t>(v);
                }
                if (size == 0) {
                    chunk_ = Chunk::Trailer;
                } else {
                    if (size > sink_.cap - sink_.body.size()) {
                        sink_.overflow = true;
                        return fail("");
                    }
                    remaining_ = size;
                    chunk_ = Chunk::Data;
                }
            } else if (line.empty()) {  // the end of the trailer: the answer is complete
                input_.clear();
                return done();
            }
            input_.clear();
        }
        return State::Working;
    }

    Target target_;
    std::string request_;
    std::size_t sent_ = 0;
    BodySink& sink_;
    Clock::time_point connectBy_, finishBy_;
    long connectMs_, totalMs_;
    Step step_ = Step::Connecting;
    std::shared_ptr<Lookup> lookup_;
    std::vector<Address> addresses_;
    std::size_t nextAddress_ = 0;
    std::string lastConnectError_;
    UniqueFd fd_;
    bool connected_ = false;
    bool received_ = false;
    std::string input_;  // the head, then chunk lines, not yet parsed
    long status_ = 0;
    std::string location_;
    std::string error_;
    Framing framing_ = Framing::UntilClose;
    std::uint64_t remaining_ = 0;  // Length: body bytes to come; Chunked: of this chunk
    Chunk chunk_ = Chunk::Size;
};

std::string requestText(const std::string& method, const Target& target, const std::optional<std::string>& body) {
    std::string r = method + " " + target.path + " HTTP/1.1\r\nHost: " + target.hostHeader +
                    "\r\nUser-Agent: Bubbles/0.1\r\nAccept: */*\r\nConnection: close\r\n";
    if (body) {
        r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body->size()) + "\r\n\r\n";
        r += *body;
    } else {
        r += "\r\n";
    }
    return r;
}

long msUntil(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
}

}  // namespace

struct Http::Transfer {
    RequestId id = 0;
    std::unique_ptr<Wire> wire;  // the plain engine's, or:
    Easy easy;                   // libcurl's
    Slist headers;
    std::string method;
    std::string url;
    std::string logUrl;
    bool hasRequester = false;
    Handle<Object> requester;
    TextCallback onText;
    BytesCallback onBytes;
    std::optional<std::string> postBody;  // kept for a redirect that keeps the method
    HttpOptions options;
    long redirectsLeft = 0;  // the plain engine's
    Clock::time_point finishBy;
    BodySink sink;
    bool cancelled = false;
    long status = 0;
    std::string error;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct Http::Impl {
    HttpOptions defaults;
    const CurlApi* curl = nullptr;  // loaded on the first request that needs it
    Multi multi;
    std::string noProxy = noProxyList();
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;  // on the wire or inside curl
    std::size_t inCurl = 0;                                           // of active, libcurl's
    std::vector<std::unique_ptr<Transfer>> done;                      // waiting for the next poll
    std::vector<std::unique_ptr<Transfer>>* delivering = nullptr;    // the batch poll is delivering
    std::vector<pollfd> fds;                                          // one poll's, kept for reuse
    std::vector<curl_waitfd> waitFds;
    std::vector<Transfer*> fdOwners;
    std::vector<RequestId> finished;
    RequestId nextId = 1;
    bool polling = false;
};

Http::Http(HttpOptions defaults) : impl_(std::make_unique<Impl>()) { impl_->defaults = std::move(defaults); }

Http::~Http() {
    for (auto& [id, t] : impl_->active) {
        if (t->easy) impl_->curl->multi_remove_handle(impl_->multi.get(), t->easy.get());
    }
    impl_->active.clear();
    impl_->done.clear();
    impl_->multi.reset();
}

Http::RequestId Http::postForm(std::string_view url, const FormFields& fields, Handle<Object> requester,
                               TextCallback done, const std::optional<HttpOptions>& options) {
    auto t = std::make_unique<Transfer>();
    t->method = "POST";
    t->hasRequester = !requester.id().isNull();
    t->requester = requester;
    t->onText = std::move(done);
    t->postBody = encodeForm(fields);
    return start(std::move(t), url, options ? *options : impl_->defaults);
}

Http::RequestId Http::download(std::string_view url, Handle<Object> requester, BytesCallback done,
                               const std::optional<HttpOptions>& options) {
    auto t = std::make_unique<Transfer>();
    t->method = "GET";
    t->hasRequester = !requester.id().isNull();
    t->requester = requester;
    t->onBytes = std::move(done);
    return start(std::move(t), url, options ? *options : impl_->defaults);
}

Http::RequestId Http::start(std::unique_ptr<Transfer> t, std::string_view url, const HttpOptions& options) {
    Impl& impl = *impl_;
    t->id = impl.nextId++;
    t->logUrl = redactUrl(url);
    t->sink.cap = options.maxBodyBytes;
    t->options = options;
    // With connect and total timeouts a dead or silent server ends the
    // request; curl reads a total of 0 as "no limit", so it is never 0.
    t->options.connectTimeoutMs = std::max(1L, options.connectTimeoutMs);
    t->options.totalTimeoutMs = std::max(1L, options.totalTimeoutMs);
    t->finishBy = Clock::now() + std::chrono::milliseconds(t->options.totalTimeoutMs);
    const RequestId id = t->id;
    auto failNow = [&](std::string error) {
        t->error = std::move(error);
        Log::warning("Http: " + t->method + " " + t->logUrl + " failed: " + t->error);
        impl.done.push_back(std::move(t));
        return id;
    };
    if (pending() >= kMaxPending) return failNow("too many requests at once");
    if (!startsWithNoCase(url, "https://") && !startsWithNoCase(url, "http://")) {
        return failNow("only http and https URLs are allowed");
    }
    if (!route(*t, std::string(url), kMaxRedirects, t->options.totalTimeoutMs)) return failNow(std::move(t->error));
    impl.active.emplace(id, std::move(t));
    return id;
}

bool Http::route(Transfer& t, const std::string& url, long redirectsLeft, long totalMs) {
    t.url = url;
    Target target;
    const Route r = startsWithNoCase(url, "http://") ? parsePlain(url, target) : Route::Curl;
    if (r == Route::Bad) {
        t.error = kBadUrl;
        return false;
    }
    if (r == Route::Curl || proxyMayApply(target.host)) return startCurl(t, url, redirectsLeft, totalMs);
    const Clock::time_point connectBy = Clock::now() + std::chrono::milliseconds(std::min(t.options.connectTimeoutMs, totalMs));
    std::string request = requestText(t.method, target, t.postBody);
    t.wire = std::make_unique<Wire>(std::move(target), std::move(request), t.sink, connectBy, t.finishBy,
                                    t.options.connectTimeoutMs, t.options.totalTimeoutMs);
    t.redirectsLeft = redirectsLeft;
    if (t.wire->start() == Wire::State::Failed) {  // failed at once, without a wire step
        t.error = t.wire->error();
        t.wire.reset();
        return false;
    }
    return true;
}

bool Http::startCurl(Transfer& t, const std::string& url, long redirectsLeft, long totalMs) {
    Impl& impl = *impl_;
    t.wire.reset();
    if (!impl.multi) {
        std::string why;
        impl.curl = curlApi(&why);
        if (!impl.curl) {
            t.error = "no transfer engine for this request: " + why;
            return false;
        }
        impl.multi = Multi(impl.curl->multi_init(), MultiDeleter{impl.curl});
        if (!impl.multi) {
            t.error = "no transfer engine for this request";
            return false;
        }
        impl.curl->multi_setopt(impl.multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
    }
    const CurlApi& c = *impl.curl;
    t.easy = Easy(c.easy_init(), EasyDeleter{impl.curl});
    CURL* easy = t.easy.get();
    if (!easy) {
        t.error = "cannot create a transfer";
        return false;
    }
    const long connectMs = std::max(1L, std::min(t.options.connectTimeoutMs, totalMs));
    // An https request must not be redirected to plain http.
    const char* redirectProtocols = startsWithNoCase(url, "https://") ? "https" : "http,https";
    bool ok = c.easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_MAXREDIRS, redirectsLeft) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              // Cancelling a request whose name lookup hangs would otherwise
              // join curl's resolver thread and freeze the frame until the
              // lookup gives up; with this the thread finishes on its own.
              c.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, totalMs)) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.sink.cap)) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_WRITEDATA, &t.sink) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_PRIVATE, &t) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_NOPROXY, impl.noProxy.c_str()) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_USERAGENT, "Bubbles/0.1") == CURLE_OK;
    if (ok && t.postBody) {
        // COPYPOSTFIELDS takes its own copy; the size first, so the copy is exact.
        ok = c.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody->size())) == CURLE_OK &&
             c.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t.postBody->c_str()) == CURLE_OK;
    }
    if (ok && !t.options.caFile.empty()) ok = c.easy_setopt(easy, CURLOPT_CAINFO, t.options.caFile.c_str()) == CURLE_OK;
    // Without this curl holds a larger POST body back for up to a second
    // waiting for "100 Continue".
    t.headers = Slist(c.slist_append(nullptr, "Expect:"), SlistDeleter{impl.curl});
    if (ok && t.headers) ok = c.easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers.get()) == CURLE_OK;
    if (!ok) {
        t.error = "the transfer could not be set up";
        t.easy.reset();
        return false;
    }
    if (c.multi_add_handle(impl.multi.get(), easy) != CURLM_OK) {
        t.error = "cannot queue the transfer";
        t.easy.reset();
        return false;
    }
    ++impl.inCurl;
    return true;
}

void Http::cancel(RequestId id) {
    Impl& impl = *impl_;
    if (auto it = impl.active.find(id); it != impl.active.end()) {
        if (it->second->easy) {
            impl.curl->multi_remove_handle(impl.multi.get(), it->second->easy.get());
            --impl.inCurl;
        }
        impl.active.erase(it);
        return;
    }
    auto matches = [id](const std::unique_ptr<Transfer>& t) { return t->id == id; };
    std::erase_if(impl.done, matches);
    // The batch being delivered is being walked: mark, do not erase.
    if (impl.delivering) {
        for (auto& t : *impl.delivering) {
            if (t->id == id) t->cancelled = true;
        }
    }
}

std::size_t Http::pending() const noexcept { return impl_->active.size() + impl_->done.size(); }

bool Http::stepWire(Transfer& t, short revents) {
    switch (t.wire->step(revents, Clock::now())) {
        case Wire::State::Working: return false;
        case Wire::State::Done:
            t.status = t.wire->status();
            t.wire.reset();
            settle(t, false);
            return true;
        case Wire::State::Failed:
            t.error = t.wire->error();
            t.wire.reset();
            settle(t, true);
            return true;
        case Wire::State::Redirect: break;
    }
    // Followed as libcurl does: 301, 302 and 303 turn a POST into a GET,
    // 307 and 308 repeat it.
    const long status = t.wire->status();
    const std::string next = resolveLocation(t.url, t.wire->location());
    t.wire.reset();
    if (next.empty()) {
        t.error = "the answer redirects to something that is not an http or https URL";
    } else if (t.redirectsLeft <= 0) {
        t.error = std::string(kTooManyRedirects) + " (" + std::to_string(kMaxRedirects) + ")";
    } else {
        if (status == 301 || status == 302 || status == 303) {
            t.method = "GET";
            t.postBody.reset();
        }
        t.sink.body.clear();
        const long left = msUntil(t.finishBy);
        if (left <= 0) {
            t.error = timedOut(t.options.totalTimeoutMs, "");
        } else if (route(t, next, t.redirectsLeft - 1, left)) {
            return false;  // on its way, by wire or by libcurl
        }
    }
    t.wire.reset();
    settle(t, true);
    return true;
}

void Http::poll(int waitMs) {
    Impl& impl = *impl_;
    if (impl.polling) {
        Log::error("Http: poll() called from inside a completion; ignored");
        return;
    }
    struct Guard {
        Impl& impl;
        ~Guard() {
            impl.polling = false;
            impl.delivering = nullptr;
        }
    } guard{impl};
    impl.polling = true;

    // Waits (when asked to and nothing is ready) on the plain transfers'
    // sockets and libcurl's together, once: after the first wait it is 0.
    int wait = waitMs > 0 && impl.done.empty() ? waitMs : 0;
    if (impl.active.size() > impl.inCurl) {
        impl.fds.clear();
        impl.fdOwners.clear();
        bool resolving = false;
        for (auto& [id, t] : impl.active) {
            if (!t->wire) continue;
            resolving = resolving || t->wire->resolving();
            if (const short events = t->wire->events(); events != 0 && t->wire->fd() >= 0) {
                impl.fds.push_back({t->wire->fd(), events, 0});
                impl.fdOwners.push_back(t.get());
            }
        }
        // A lookup thread cannot be waited on with the sockets: look again soon.
        const int socketWait = resolving ? std::min(wait, 2) : wait;
        if (impl.inCurl > 0 && socketWait > 0) {
            impl.waitFds.clear();
            for (const pollfd& p : impl.fds) impl.waitFds.push_back({p.fd, p.events, 0});
            impl.curl->multi_poll(impl.multi.get(), impl.waitFds.data(), static_cast<unsigned>(impl.waitFds.size()), socketWait,
                                  nullptr);
            for (std::size_t i = 0; i < impl.fds.size(); ++i) impl.fds[i].revents = impl.waitFds[i].revents;
        } else if (!impl.fds.empty() || socketWait > 0) {
            ::poll(impl.fds.data(), impl.fds.size(), socketWait);
        }
        wait = 0;
        // Every transfer with a socket is stepped (its timeouts too), then
        // those without one: lookups that may have answered.
        impl.finished.clear();
        for (std::size_t i = 0; i < impl.fdOwners.size(); ++i) {
            if (stepWire(*impl.fdOwners[i], impl.fds[i].revents)) impl.finished.push_back(impl.fdOwners[i]->id);
        }
        for (auto& [id, t] : impl.active) {
            const bool polled = std::find(impl.fdOwners.begin(), impl.fdOwners.end(), t.get()) != impl.fdOwners.end();
            if (t->wire && !polled && stepWire(*t, 0)) impl.finished.push_back(id);
        }
        for (const RequestId id : impl.finished) {
            if (auto node = impl.active.extract(id); !node.empty()) impl.done.push_back(std::move(node.mapped()));
        }
    }

    if (impl.inCurl > 0) {
        const CurlApi& c = *impl.curl;
        if (wait > 0) c.multi_poll(impl.multi.get(), nullptr, 0, wait, nullptr);
        int running = 0;
        const CURLMcode mc = c.multi_perform(impl.multi.get(), &running);
        if (mc != CURLM_OK) Log::error(std::string("Http: transfer engine error: ") + c.multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = c.multi_info_read(impl.multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
            char* priv = nullptr;
            c.easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            const auto* raw = reinterpret_cast<const Transfer*>(priv);
            c.multi_remove_handle(impl.multi.get(), easy);
            --impl.inCurl;
            if (!raw) continue;
            auto node = impl.active.extract(raw->id);
            if (node.empty()) continue;
            Transfer& t = *node.mapped();
            c.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.status);
            if (code == CURLE_FILESIZE_EXCEEDED) t.sink.overflow = true;
            if (!t.sink.overflow && code != CURLE_OK) {
                t.error = c.easy_strerror(code);
                if (t.errorBuffer[0]) t.error += std::string(" (") + t.errorBuffer + ")";
            }
            settle(t, code != CURLE_OK);
            impl.done.push_back(std::move(node.mapped()));
        }
    }

    // Requests started by the callbacks below wait for the next poll.
    std::vector<std::unique_ptr<Transfer>> batch;
    batch.swap(impl.done);
    impl.delivering = &batch;
    for (auto& t : batch) deliver(*t);
}

void Http::settle(Transfer& t, bool broken) {
    if (t.sink.overflow) {
        t.error = "the answer is larger than " + std::to_string(t.sink.cap) + " bytes";
    } else if (t.error.empty() && (t.status < 200 || t.status > 299)) {
        t.error = "HTTP status " + std::to_string(t.status);
    }
    if (t.error.empty()) return;
    // A broken transfer's partial body means nothing; an error status's body
    // is the server's own explanation and stays.
    if (broken || t.sink.overflow) t.sink.body.clear();
    Log::warning("Http: " + t.method + " " + t.logUrl + " failed: " + t.error);
}

void Http::deliver(Transfer& t) {
    if (t.cancelled) return;
    if (t.hasRequester && !t.requester) {
        Log::message("Http: the answer from " + t.logUrl + " is dropped: its requester is gone");
        return;
    }
    if (t.onText) {
        HttpTextResult r{t.status, std::move(t.sink.body), std::move(t.error)};
        t.onText(r);
    } else if (t.onBytes) {
        HttpBytesResult r{t.status, std::vector<std::uint8_t>(t.sink.body.begin(), t.sink.body.end()), std::move(t.error)};
        t.onBytes(r);
    }
}

std::string Http::encodeForm(const FormFields& fields) {
    std::string out;
    auto append = [&out](std::string_view s) {
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out.push_back(ch);
            } else {
                appendPercent(out, c);
            }
        }
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out.push_back('&');
        append(fields[i].first);
        out.push_back('=');
        append(fields[i].second);
    }
    return out;
}

std::string Http::redactUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return "(not a URL)";
    const std::size_t authorityStart = schemeEnd + 3;
    std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
    std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::size_t pathEnd = url.find_first_of("?#", authorityEnd);
    if (pathEnd == std::string_view::npos) pathEnd = url.size();
    std::string out(url.substr(0, authorityStart));
    out += authority;
    out += url.substr(authorityEnd, pathEnd - authorityEnd);
    return out;
}

}  // namespace Engine
