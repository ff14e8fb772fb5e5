#pragma once
// The plain HTTP engine: one HTTP/1.1 request on a connection of its own.
//
// The game server speaks plain http, and for it the client does not load
// libcurl at all (Http.hpp says why): this is all of HTTP it needs. One
// request per connection ("Connection: close"), so there is no connection
// reuse, no pipelining and no keep-alive bookkeeping; the answer is framed
// by Content-Length, chunked coding, or the close, and interim (1xx)
// answers are skipped. Every step is non-blocking: the multiplexer (Http.cpp)
// waits on fd() for events() and calls step() with what poll() saw.
//
// Bounded: the answer's header block (64 kB), a chunk line (4 kB), the body
// (the sink's cap), and the bytes one step reads (1 MB), so a fast download
// cannot hold up a frame.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/UniqueFd.hpp"
#include "engine/services/http/BodySink.hpp"
#include "engine/services/http/Resolver.hpp"
#include "engine/services/http/Url.hpp"

namespace Engine::HttpInternal {

using Clock = std::chrono::steady_clock;

// The request as it goes on the wire: the method, the target's path and
// Host, a form body when there is one.
std::string requestText(const std::string& method, const Target& target, const std::optional<std::string>& body);

class Wire {
public:
    enum class State { Working, Done, Failed, Redirect };

    Wire(Target target, std::string request, BodySink& sink, Clock::time_point connectBy, Clock::time_point finishBy,
         long connectMs, long totalMs)
        : target_(std::move(target)), request_(std::move(request)), sink_(sink), connectBy_(connectBy),
          finishBy_(finishBy), connectMs_(connectMs), totalMs_(totalMs) {}

    // Starts the lookup or the first connect; the state after it.
    State start();

    bool resolving() const { return step_ == Step::Resolving; }
    int fd() const { return fd_.get(); }
    // What poll() should wait for on fd().
    short events() const;
    long status() const { return status_; }
    const std::string& location() const { return location_; }
    const std::string& error() const { return error_; }

    // Moves on as far as revents (what poll() saw on fd(); 0 for none)
    // allows, then checks the connect and total timeouts against now.
    State step(short revents, Clock::time_point now);

private:
    enum class Step { Resolving, Connecting, Sending, Head, Body, Finished };
    enum class Framing { Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailer };

    State fail(std::string error);
    State done();
    State advance(short revents);
    State connectNext();
    void connected();
    State send();
    State receive();
    State endOfStream();
    State feed(const char* data, std::size_t n);
    // Parses the status line and headers; sets the framing of the body.
    State head(std::string_view text);
    // The head is read: a redirect ends here, an empty body too.
    State bodyComplete();
    bool isRedirect() const;
    State redirect();
    State body(const char* data, std::size_t n);
    State chunked(const char* data, std::size_t n);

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

}  // namespace Engine::HttpInternal
