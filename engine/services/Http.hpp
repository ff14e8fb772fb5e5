#pragma once
// The HTTP client, driven from the main thread.
//
// The frame loop calls poll() once per frame. poll() never blocks (unless a
// caller asks it to wait up to a few milliseconds for socket activity, as
// tests do): name resolution runs on a resolver thread, connects and TLS
// handshakes are non-blocking, and each poll moves every transfer on as far
// as its sockets allow.
//
// Two engines behind one interface. Plain http without a proxy (the game
// server, loopback) is spoken here directly: HTTP/1.1, one connection per
// request. Everything else (https, a proxy from the environment, user info
// in the URL, a non-ASCII host name) goes through libcurl's multi
// interface, and libcurl is loaded only then: linked in, it and its TLS,
// LDAP, SSH and Kerberos libraries cost the game some 8 MB of memory from
// the first instant, for an engine the game server never needs. A plain
// request redirected to https is handed over to libcurl.
//
// Completions are delivered only from inside poll(), on the calling thread,
// never from inside the call that started the request (even a request that
// fails at once waits for the next poll). A request names its requester as
// a Handle; when the requester is gone by then, the answer is dropped and
// its callback never runs. cancel() does the same for an id, at any time,
// including from inside another request's callback.
//
// Safety: only http and https (also across redirects, at most 5); TLS peer
// and host verification always on; connect and total timeouts on every
// request; the body is capped, and a larger one is an error without the
// body; the answer's header block is capped too (64 kB), and the plain
// engine reads interim (1xx) answers a bounded share per poll, so a server
// that streams them costs each frame little until the total timeout ends
// the request. Log lines name the scheme, host and path of a URL, never its
// query or user info, and never form fields. Error texts are libcurl's for the same failures ("Couldn't
// connect to server", "Timeout was reached", ...), whichever engine ran.
//
// Single-threaded: every call, including the destructor, belongs to the
// thread that created the client. Destroying the client drops every pending
// request without calling back; it must not happen inside a callback.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Object.hpp"

namespace Engine {

struct HttpOptions {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    std::size_t maxBodyBytes = 4u << 20;
    // A PEM bundle of trusted certificates instead of the system's (tests,
    // a private server); empty uses the system store.
    std::string caFile;
};

struct HttpTextResult {
    long status = 0;    // the HTTP status, 0 when no answer arrived
    std::string text;   // the body, also on an HTTP error status
    std::string error;  // empty on success
    bool ok() const noexcept { return error.empty(); }
};

struct HttpBytesResult {
    long status = 0;
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool ok() const noexcept { return error.empty(); }
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

class Http {
public:
    using RequestId = std::uint64_t;  // never 0
    using TextCallback = std::function<void(const HttpTextResult&)>;
    using BytesCallback = std::function<void(const HttpBytesResult&)>;

    // More than this many requests at once is a caller bug (a request loop);
    // the extra ones fail at the next poll.
    static constexpr std::size_t kMaxPending = 64;

    explicit Http(HttpOptions defaults = {});
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // POSTs fields as application/x-www-form-urlencoded. A null requester
    // means the caller lives as long as the client and always hears back.
    RequestId postForm(std::string_view url, const FormFields& fields, Handle<Object> requester, TextCallback done,
                       const std::optional<HttpOptions>& options = std::nullopt);
    // GETs url as bytes.
    RequestId download(std::string_view url, Handle<Object> requester, BytesCallback done,
                       const std::optional<HttpOptions>& options = std::nullopt);

    // The request's callback will not run. Unknown or finished ids are ignored.
    void cancel(RequestId id);

    // Moves transfers on and delivers finished ones. waitMs > 0 first waits up
    // to that long for socket activity (for loops that have nothing else to
    // do, such as tests); the frame loop passes 0.
    void poll(int waitMs = 0);

    // Requests started and not yet delivered or cancelled.
    std::size_t pending() const noexcept;

    // Sees every request as it starts: its method ("GET", "POST") and its
    // URL in the log's form (redactUrl: no query, no user info, no form
    // fields). The trace's hook; empty: none.
    using RequestObserver = std::function<void(std::string_view method, std::string_view url)>;
    void setRequestObserver(RequestObserver observer);
    // From now on every request fails at the next poll with this error, no
    // connection made (a run that must not depend on a network); empty:
    // requests go out again.
    void failEveryRequest(std::string error);

    // The urlencoded form body: name=value pairs joined by '&', every byte
    // but A-Z a-z 0-9 - . _ ~ percent-encoded.
    static std::string encodeForm(const FormFields& fields);
    // scheme://host[:port]/path of url, for log lines.
    static std::string redactUrl(std::string_view url);

private:
    struct Transfer;
    struct Impl;

    RequestId start(std::unique_ptr<Transfer> transfer, std::string_view url, const HttpOptions& options);
    // Hands the transfer to libcurl (loaded on first need); false, with
    // transfer.error set, when it cannot be.
    bool startCurl(Transfer& transfer, const std::string& url, long redirectsLeft, long totalMs);
    // Starts the plain engine on url, or hands the transfer to libcurl when
    // the plain engine does not serve it; false, with transfer.error set,
    // when neither can start.
    bool route(Transfer& transfer, const std::string& url, long redirectsLeft, long totalMs);
    // One plain transfer moved on after poll() saw revents on its socket;
    // true once it is finished (successfully or not).
    bool stepWire(Transfer& transfer, short revents);
    // Status and error into their final form, with the failure's log line.
    void settle(Transfer& transfer, bool broken);
    void deliver(Transfer& transfer);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
