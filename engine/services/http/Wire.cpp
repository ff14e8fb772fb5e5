// The plain HTTP engine: one HTTP/1.1 request on a connection of its own
// (Wire.hpp says what it speaks and why it is written here).
#include "engine/services/http/Wire.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/services/http/ErrorTexts.hpp"

namespace Engine::HttpInternal {

namespace {

// The largest header block of an answer the plain engine reads.
constexpr std::size_t kMaxHead = 64 * 1024;
// The longest chunk-size or trailer line of a chunked answer.
constexpr std::size_t kMaxLine = 4096;
// Bytes one poll reads from one connection at most, so a fast download
// cannot hold up a frame.
constexpr std::size_t kReadBudget = 1u << 20;

}  // namespace

std::string requestText(const std::string& method, const Target& target, const std::optional<std::string>& body) {
    // The Connection: close header lets an answer without a length be framed by the close of the
    // connection. No Accept-Encoding is sent, and whatever body comes reaches the sink without
    // being decompressed.
    std::string r = method + " " + target.path + " HTTP/1.1\r\nHost: " + target.hostHeader +
                    "\r\nUser-Agent: Bubbles/0.1\r\nAccept: */*\r\nConnection: close\r\n";
    // A body that is present but empty still sends its headers with Content-Length: 0; only an
    // absent one leaves them out.
    if (body) {
        r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body->size()) + "\r\n\r\n";
        r += *body;
    } else {
        r += "\r\n";
    }
    return r;
}

// When the addresses are known at once this goes straight to connecting, and an immediate connect
// leaves step_ at Sending; nothing is sent before the first step(). Otherwise a lookup is shared
// with its thread, and advance() picks up the result.
Wire::State Wire::start() {
    if (addressesWithoutLookup(target_.host, target_.port, addresses_)) return connectNext();
    lookup_ = startLookup(target_.host, target_.port);
    if (!lookup_) return fail(std::string(kCouldntResolve) + " (no thread for the lookup)");
    step_ = Step::Resolving;
    return State::Working;
}

// While resolving there is no socket to wait on, so the lookup's end is noticed only when step()
// is called anyway, with revents 0.
short Wire::events() const {
    switch (step_) {
        case Step::Connecting:
        case Step::Sending: return POLLOUT;
        case Step::Head:
        case Step::Body: return POLLIN;
        default: return 0;
    }
}

Wire::State Wire::step(short revents, Clock::time_point now) {
    // The work comes before the clock: an answer that completes in the same step in which a
    // deadline passes still counts as complete.
    State s = advance(revents);
    if (s != State::Working) return s;
    // The connect deadline covers the lookup and all address attempts together, since connectBy_
    // is not renewed for the next address. Once connected_ is set, only the total timeout applies.
    if (!connected_ && now >= connectBy_) {
        return fail(connectTimedOut(connectMs_));
    }
    if (now >= finishBy_) {
        std::string more = " with " + std::to_string(sink_.body.size()) + " bytes received";
        if (step_ == Step::Head && interim_ > 0) {
            more += ", after " + std::to_string(interim_) + " interim answers and no final one";
        }
        return fail(timedOut(totalMs_, more));
    }
    return State::Working;
}

// Closes the socket and keeps the text for error(). An empty text is passed when the sink takes no
// more; the reason then has to be read from the sink and not from here.
Wire::State Wire::fail(std::string error) {
    error_ = std::move(error);
    step_ = Step::Finished;
    fd_.reset();
    return State::Failed;
}

Wire::State Wire::done() {
    step_ = Step::Finished;
    fd_.reset();
    return State::Done;
}

Wire::State Wire::advance(short revents) {
    if (step_ == Step::Resolving) {
        std::lock_guard lock(lookup_->mutex);
        if (!lookup_->done) return State::Working;
        // A lookup that finished without an error but also without an address counts as failed
        // too.
        if (!lookup_->error.empty() || lookup_->addresses.empty()) {
            return fail(std::string(kCouldntResolve) + " (Could not resolve host: " + target_.host + ")");
        }
        addresses_ = std::move(lookup_->addresses);
    }
    // Tested a second time so that the lock above is released first: lookup_.reset() may destroy
    // the Lookup together with its mutex, which must not be held then.
    if (step_ == Step::Resolving) {
        lookup_.reset();
        const State s = connectNext();
        // connectNext() also returns Working when the connect succeeded at once. step_ is Sending
        // then, and control falls through to send in this same step.
        if (s != State::Working || step_ == Step::Connecting) return s;
    } else if (step_ == Step::Connecting) {
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return State::Working;
        int err = 0;
        socklen_t len = sizeof err;
        // A non-blocking connect reports its outcome through SO_ERROR: writable alone does not
        // mean connected. If the query itself fails, its errno stands in for the result.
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
    // POLLERR and POLLHUP lead to receive() as well, because recv() is what tells an error from an
    // orderly end and hands over data still waiting in the socket.
    if ((step_ == Step::Head || step_ == Step::Body) && (revents & (POLLIN | POLLERR | POLLHUP)) != 0) return receive();
    return State::Working;
}

// Tries addresses in order until one connects or is under way. nextAddress_ moves on before each
// attempt and is kept between calls, so after a refused connect advance() calls this again and
// gets the next address, never the same one twice. With none left, the error names the last reason
// seen.
Wire::State Wire::connectNext() {
    while (nextAddress_ < addresses_.size()) {
        const Address& a = addresses_[nextAddress_++];
        UniqueFd fd(::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        // A failure here may concern one address family only, such as IPv6 on a host without it,
        // so the next address still gets its turn.
        if (!fd) {
            lastConnectError_ = std::strerror(errno);
            continue;
        }
        const int rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a.addr), a.length);
        if (rc == 0 || errno == EINPROGRESS) {
            // fd_ must be set before connected() runs, which sets an option on it.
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

void Wire::connected() {
    connected_ = true;
    const int one = 1;
    ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    step_ = Step::Sending;
}

// Sends as much as the socket takes and keeps the position in sent_ for the next step: of 1000
// bytes with 600 taken, the next call offers the last 400.
Wire::State Wire::send() {
    while (sent_ < request_.size()) {
        // MSG_NOSIGNAL turns a connection closed by the server into an EPIPE error; without it
        // SIGPIPE would by default end the whole process.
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
    // Assigning a new string gives the memory back, which clear() need not do; a large form is not
    // kept while the answer is awaited.
    request_ = std::string();
    step_ = Step::Head;
    return State::Working;
}

Wire::State Wire::receive() {
    char buffer[16 * 1024];
    std::size_t budget = kReadBudget;
    // Of the budget, what heads may take: interim answers without end are
    // read a share per step, the rest stays in the socket (which poll then
    // still reports readable).
    std::size_t headBudget = kHeadBudget;
    while (budget > 0) {
        // With a 16 kB buffer and a 1 MB budget, a step makes at most 64 full reads. Once feed()
        // moves step_ from Head to Body within this loop, only the overall budget still limits the
        // reads.
        std::size_t want = std::min(sizeof buffer, budget);
        if (step_ == Step::Head) {
            if (headBudget == 0) return State::Working;
            want = std::min(want, headBudget);
        }
        const ssize_t n = ::recv(fd_.get(), buffer, want, 0);
        if (n > 0) {
            budget -= static_cast<std::size_t>(n);
            if (step_ == Step::Head) headBudget -= static_cast<std::size_t>(n);
            // Lets endOfStream() tell a server that closed without a word from one that stopped
            // inside a header.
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

// Only an answer framed by the close may end here. Length and chunked answers finish in body() or
// chunked() as soon as their last byte is in, so a close seen here came too early for them.
Wire::State Wire::endOfStream() {
    if (step_ == Step::Head) return fail(received_ ? std::string(kWeirdReply) + " (the answer ends inside its header)" : kEmptyReply);
    if (framing_ == Framing::UntilClose) return done();
    return fail(std::string(kPartial) + " (the connection closed before the end of the answer)");
}

Wire::State Wire::feed(const char* data, std::size_t n) {
    if (step_ == Step::Body) return body(data, n);
    input_.append(data, n);
    // Each head is consumed where it is found, and the search goes on from
    // where it stopped: a run of interim answers costs time linear in its
    // bytes, not a search over all that is buffered for each answer.
    std::size_t start = 0;  // where the head being read begins in input_
    while (step_ == Step::Head) {
        std::size_t skip = 0;
        const std::size_t end = headEnd(start, skip);
        if (end == std::string::npos) {
            // Measured from start, so interim answers already consumed in this buffer do not count
            // against the limit of the head being read.
            if (input_.size() - start > kMaxHead) return fail(std::string(kWeirdReply) + " (a header larger than 64 kB)");
            input_.erase(0, start);
            // searched_ is an offset into input_ and must shift with the erased bytes. It is at
            // least start here, since headEnd() begins its search no earlier.
            searched_ -= start;
            return State::Working;
        }
        if (end - start > kMaxHead) return fail(std::string(kWeirdReply) + " (a header larger than 64 kB)");
        // The views that head() puts in lines_ point into input_ and are stale once it is erased
        // or grows; what must last, such as the Location, is copied there.
        const State s = head(std::string_view(input_).substr(start, end - start));
        if (s != State::Working) return s;
        start = end + skip;
        searched_ = start;
        if (status_ >= 100 && status_ < 200) {
            status_ = 0;  // an interim answer: the real one follows
            ++interim_;
            continue;
        }
    }
    // What came after the head is the start of the body.
    input_.erase(0, start);
    searched_ = 0;
    // The bytes leave input_ before they are parsed, because chunked() uses input_ as its line
    // buffer and would otherwise write into what it reads.
    std::string rest;
    rest.swap(input_);
    return rest.empty() ? bodyComplete() : body(rest.data(), rest.size());
}

// Traced on "a\r\n\r\nB": the first line feed is at 2, the second pair follows it, so 1 is
// returned with skip 4 and the next head or body begins at 5. On "a\n\nB" the result is 1 with
// skip 2, and the rest begins at 3.
std::size_t Wire::headEnd(std::size_t start, std::size_t& skip) {
    const char* d = input_.data();
    const std::size_t size = input_.size();
    std::size_t i = std::max(searched_, start);
    while (i < size) {
        const void* hit = std::memchr(d + i, '\n', size - i);
        if (!hit) {
            scanned_ += size - i;
            i = size;
            break;
        }
        const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
        scanned_ += lf + 1 - i;
        if (lf + 1 >= size) {  // what follows the line feed decides, and is still to come
            // Stops on the line feed, not behind it, so that the next search finds it again and
            // can judge it by the bytes that arrived since.
            i = lf;
            break;
        }
        if (d[lf + 1] == '\n') {
            skip = 2;
            return lf;
        }
        if (d[lf + 1] == '\r' && lf > start && d[lf - 1] == '\r') {
            if (lf + 2 >= size) {
                i = lf;
                break;
            }
            if (d[lf + 2] == '\n') {
                skip = 4;
                return lf - 1;
            }
        }
        i = lf + 1;
    }
    searched_ = i;
    return std::string::npos;
}

Wire::State Wire::head(std::string_view text) {
    std::vector<std::string_view>& lines = lines_;  // kept: an interim answer does not allocate
    lines.clear();
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    if (lines.empty()) return fail(std::string(kWeirdReply) + " (no status line)");
    const std::string_view statusLine = lines[0];
    // The shortest line accepted is 12 characters, as in "HTTP/1.1 200": version, a space at 8,
    // digits at 9 to 11. The reason phrase may be missing, but a fourth digit is refused.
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
            // At most 18 digits always fit in 64 bits, so std::stoull below cannot throw for
            // range. A repeated header with the same value is accepted.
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
            // For "gzip, chunked" this leaves "chunked".
            std::string_view last = comma == std::string_view::npos ? value : value.substr(comma + 1);
            while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
            chunked = equalsNoCase(last, "chunked");
            coded = true;  // a Content-Length no longer counts
        } else if (equalsNoCase(name, "location")) {
            location_ = std::string(value);
        }
    }
    // An interim answer leaves step_ at Head, which keeps the loop in feed() going to the next
    // head.
    if (status_ < 200) return State::Working;
    step_ = Step::Body;
    // These statuses never carry a body, whatever length or coding their headers announce.
    if (status_ == 204 || status_ == 304) {
        framing_ = Framing::Length;
        remaining_ = 0;
    } else if (chunked && !http10) {
        framing_ = Framing::Chunked;
        chunk_ = Chunk::Size;
    } else if (hasLength && !coded) {
        framing_ = Framing::Length;
        remaining_ = length;
        // A declared length above the cap ends the request before any of the body is stored; a
        // length equal to the cap passes.
        if (length > sink_.cap) {
            sink_.overflow = true;
            return fail("");
        }
    } else {
        framing_ = Framing::UntilClose;
    }
    return State::Working;
}

// Called when nothing followed the head in the buffer. The redirect test comes first, since a
// redirect with Content-Length: 0 would otherwise end as Done.
Wire::State Wire::bodyComplete() {
    if (isRedirect()) return redirect();
    if (framing_ == Framing::Length && remaining_ == 0) return done();
    return State::Working;
}

// A redirect status without a Location is treated as an ordinary answer, and its body is read.
bool Wire::isRedirect() const {
    return (status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308) && !location_.empty();
}
// location_ is left as the server wrote it, not resolved against the URL.
Wire::State Wire::redirect() {
    step_ = Step::Finished;
    fd_.reset();
    return State::Redirect;
}

Wire::State Wire::body(const char* data, std::size_t n) {
    if (isRedirect()) return redirect();  // its body means nothing
    switch (framing_) {
        case Framing::UntilClose:
            return sink_.append(data, n) ? State::Working : fail("");
        case Framing::Length: {
            // Bytes beyond the declared length are dropped: with 10 remaining and 16 arrived, 10
            // are stored and the answer is done. The minimum is taken in 64 bits so that
            // remaining_ is not cut where size_t is narrower.
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining_));
            if (!sink_.append(data, take)) return fail("");
            remaining_ -= take;
            return remaining_ == 0 ? done() : State::Working;
        }
        case Framing::Chunked: return chunked(data, n);
    }
    return State::Working;
}

// Works through the bytes as a state machine whose state outlives the call, so a chunk or line may
// be split anywhere between reads. For "5\r\nhello\r\n0\r\n\r\n" it goes Size, Data with 5
// remaining, DataEnd, Size, Trailer, and the empty line ends the answer.
Wire::State Wire::chunked(const char* data, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        if (chunk_ == Chunk::Data) {
            // remaining_ is above 0 in this state, because size 0 leads to Trailer instead; so
            // each pass takes at least one byte and the loop moves on.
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
            // A chunk extension is cut off: "1a;x=y" leaves "1a", which the loop below turns into
            // 1 * 16 + 10 = 26. Without a separator find_first_of gives npos, and the minimum
            // keeps the whole line.
            const std::string_view digits = line.substr(0, std::min(line.find_first_of("; \t"), line.size()));
            // Fifteen hex digits stay below 2^60, so the sum cannot overflow.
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
                // Checked before the chunk's data is read: with a cap of 100 and 90 bytes held,
                // size a (10) passes and b (11) fails. The subtraction relies on the body never
                // being larger than the cap.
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
        // Each finished line is discarded, trailer fields included, so the next one starts with an
        // empty buffer.
        input_.clear();
    }
    return State::Working;
}

}  // namespace Engine::HttpInternal
