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
// (the sink's cap), and the bytes one step reads (1 MB, of which heads 64 kB),
// so neither a fast download nor a stream of interim answers can hold up a
// frame. A stream of interim answers without a final one ends at the total
// timeout, like any answer that does not come.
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
    // Bytes the search for the end of a head has looked at so far, and the
    // interim answers skipped so far.
    std::size_t headBytesScanned() const { return scanned_; }
    std::size_t interimAnswers() const { return interim_; }
    // Bytes of answer heads one step reads at most, so that a server
    // streaming interim answers costs each frame only this much.
    static constexpr std::size_t kHeadBudget = 64 * 1024;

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
    // Where the head that begins at start ends in input_: its first empty
    // line ("\r\n\r\n" or "\n\n", whichever comes first), skip set to the
    // terminator's length. npos when it has not all arrived; the next
    // search goes on from where this one stopped.
    std::size_t headEnd(std::size_t start, std::size_t& skip);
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
    std::string input_;      // the head, then chunk lines, not yet parsed
    std::size_t searched_ = 0;  // of input_, what the head search has ruled out
    std::vector<std::string_view> lines_;  // one head's, kept for reuse
    long status_ = 0;
    std::string location_;
    std::string error_;
    Framing framing_ = Framing::UntilClose;
    std::uint64_t remaining_ = 0;  // Length: body bytes to come; Chunked: of this chunk
    Chunk chunk_ = Chunk::Size;
    std::size_t scanned_ = 0;
    std::size_t interim_ = 0;
};

}  // namespace Engine::HttpInternal
