/*
 * Stands in for the phone's host: commands enter through onEvent, and answers wait in outbox_
 * until poll hands them to the bridge. The network check is a small state machine that poll moves
 * on: a name lookup on another thread, then a non-blocking connect to each address in turn, then a
 * queued "1" or "0". No answer arrives unless poll keeps being called. The best score lives in the
 * preferences, and store pages are opened through launch_.
 */
#include "platform/DesktopHost.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/Log.hpp"
#include "engine/services/Prefs.hpp"

using Tavolin::Core::Utils::Log;

extern char** environ;

namespace {

// Frees the whole list at once, so a pointer to one of its entries is good only while the owning
// AddrList lives.
struct AddrInfoFree {
    void operator()(addrinfo* a) const noexcept { freeaddrinfo(a); }
};
using AddrList = std::unique_ptr<addrinfo, AddrInfoFree>;

// scheme://host[:port]/... -> host (brackets kept off IPv6 literals).
std::string hostOf(std::string_view address) {
    const auto scheme = address.find("://");
    if (scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    const auto at = address.rfind('@');
    if (at != std::string_view::npos) address.remove_prefix(at + 1);
    // A bracketed literal has colons of its own, so it must not reach the port cut below:
    // "[a:b]:80" gives "a:b". Without a closing bracket the rest of the text is taken.
    if (!address.empty() && address.front() == '[') {
        const auto close = address.find(']');
        return std::string(address.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(address.substr(0, address.find(':')));
}

// Blocks while the name is looked up, so startProbe runs it on another thread. A failed lookup
// gives an empty list, which poll answers as unreachable.
AddrList resolve(const std::string& host, int probePort) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* out = nullptr;
    const std::string port = std::to_string(probePort);
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &out) != 0) return AddrList();
    return AddrList(out);
}

}  // namespace

// One network check under way. lookup doubles as the phase: it is valid until poll takes its
// result, and from then on fd is the socket being connected. Destroying the probe during the
// lookup waits for the thread to end, as futures from std::async do.
struct DesktopHost::Probe {
    std::future<AddrList> lookup;  // name resolution may block: off the main thread
    AddrList addresses;
    const addrinfo* next = nullptr;  // the address to try after the current one
    int fd = -1;
    double started = 0;
    ~Probe() {
        if (fd >= 0) ::close(fd);
    }
};

DesktopHost::DesktopHost(Engine::Prefs& prefs, std::function<std::string()> serverHost, std::function<double()> clock,
                         Deliver deliver, Launch launch, int probePort)
    : prefs_(&prefs),
      serverHost_(std::move(serverHost)),
      clock_(std::move(clock)),
      deliver_(std::move(deliver)),
      launch_(std::move(launch)),
      probePort_(probePort) {}

// Defined here because destroying probe_ needs the full Probe type, which the header only
// declares.
DesktopHost::~DesktopHost() = default;

// The id is appended to the store page's address, so characters that could alter that address are
// refused: "com.a_b1" passes, "a/b" and "a&b" do not.
bool DesktopHost::validAppId(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool DesktopHost::spawnDetached(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs (the browser build hands the host a launch
    // of its own).
    Log::warning("could not start " + (argv.empty() ? std::string("a program") : argv[0]) + ": not in a browser");
    return false;
#endif
    // The pointers borrow argv's strings and the list ends in null, as posix_spawnp requires. argv
    // must hold at least the program name.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error comes back as the return value, not in errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        Log::warning("could not start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // Reap it without blocking the frame if it has already ended; a browser
    // launcher that lingers is reaped by init when the game exits.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

int DesktopHost::localBest() const { return prefs_->getInt(LOCAL_BEST_KEY, 0); }

void DesktopHost::onEvent(const std::string& command, const std::string& argument) {
    if (command == "GetNetWork") {
        startProbe();
    } else if (command == "ShowLeaderBoard") {
        Log::message("Leaderboard of this computer: best score " + std::to_string(localBest()));
    } else if (command == std::string("SubmitScoreAuto\0", 16)) {
        int score = 0;
        const auto res = std::from_chars(argument.data(), argument.data() + argument.size(), score);
        // The whole text must be a number: "120" passes, while "12x" stops early, an empty or
        // overflowing text sets ec, and "-5" fails the sign test.
        if (res.ec != std::errc() || res.ptr != argument.data() + argument.size() || score < 0) {
            Log::warning("score submission with a value that is not a score; ignored");
            return;
        }
        if (score > localBest()) prefs_->setInt(LOCAL_BEST_KEY, score);
        // Answers with the best score, not the submitted one: after 900, submitting 700 still
        // returns "900".
        outbox_.emplace_back("LeaderBoardScoreCallback", std::to_string(localBest()));
    } else if (command == "ShowAds" || command == "HideAds" || command == "Interstitial") {
        Log::debug("desktop: no adverts here (" + command + ")");
    } else if (command == "OpenGooglePlay") {
        if (!validAppId(argument)) {
            Log::warning("store page request for an app id that is not a plain name; ignored");
            return;
        }
        const std::string base = prefs_->getString(STORE_PAGE_KEY, DEFAULT_STORE_PAGE);
        launch_({"xdg-open", base + argument});
    } else {
        Log::warning("desktop host: unknown command \"" + command + "\"; ignored");
    }
}

void DesktopHost::startProbe() {
    // The cases below that need no connection also answer through outbox_, so the bridge hears
    // from poll and not from inside its own request.
    if (probe_) return;  // one probe at a time; its answer serves both requests
#ifdef __EMSCRIPTEN__
    // A page has no sockets to probe the server with (and its HTTP client is
    // offline): the answer is "no network", at once.
    outbox_.emplace_back("CallBackNetState", "0");
    return;
#endif
    if (offline_) {
        outbox_.emplace_back("CallBackNetState", "0");
        return;
    }
    const std::string host = hostOf(serverHost_ ? serverHost_() : std::string());
    if (host.empty()) {
        Log::warning("network probe: no game server address");
        outbox_.emplace_back("CallBackNetState", "0");
        return;
    }
    probe_ = std::make_unique<Probe>();
    // Without a clock both times are 0, so the timeout in poll never fires.
    probe_->started = clock_ ? clock_() : 0;
    // launch::async is required: a deferred task would never report ready to the wait_for in poll.
    // The host text is copied for the thread.
    probe_->lookup = std::async(std::launch::async, resolve, host, probePort_);
}

// Starts a non-blocking connect to the next address of the probe; false when
// none is left.
static bool connectNext(int& fd, const addrinfo*& next) {
    // next moves on before the attempt, so no address is tried twice, and the previous socket is
    // closed first, so at most one is open. EINPROGRESS is the normal case; poll learns the
    // outcome.
    while (next) {
        const addrinfo* a = next;
        next = a->ai_next;
        if (fd >= 0) ::close(fd);
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) return true;
    }
    return false;
}

void DesktopHost::finishProbe(bool reachable) {
    // Closes the socket and frees the addresses. References into the probe dangle after this,
    // which is why poll tests probe_ again before its timeout check.
    probe_.reset();
    outbox_.emplace_back("CallBackNetState", reachable ? "1" : "0");
}

void DesktopHost::poll(int waitMs) {
    if (probe_) {
        Probe& p = *probe_;
        const double now = clock_ ? clock_() : 0;
        if (p.lookup.valid()) {
            if (p.lookup.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready) {
                p.addresses = p.lookup.get();
                p.next = p.addresses.get();
                if (!connectNext(p.fd, p.next)) finishProbe(false);
            }
        } else if (p.fd >= 0) {
            pollfd pfd{p.fd, POLLOUT, 0};
            // The socket becomes writable when the connect ends, whether it worked or not;
            // SO_ERROR tells which. A failure moves on to the next address.
            if (::poll(&pfd, 1, waitMs) > 0) {
                int err = 0;
                socklen_t len = sizeof err;
                getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err == 0) {
                    finishProbe(true);
                } else if (!connectNext(p.fd, p.next)) {
                    finishProbe(false);
                }
            }
        }
        // The time runs from startProbe, so a lookup of 2 s leaves about 1 s for connecting. A
        // pending lookup is not timed out, because dropping it would block the frame until its
        // thread ended.
        if (probe_ && now - probe_->started > PROBE_TIMEOUT_SECONDS && !probe_->lookup.valid()) finishProbe(false);
    }
    // Deliver after the loop above: a handler may send a new command.
    auto messages = std::move(outbox_);
    // A moved-from vector has no promised content, so it is emptied explicitly. Commands sent by a
    // handler then queue here for the next poll, while the loop walks its own list.
    outbox_.clear();
    for (const auto& [name, arg] : messages) {
        if (deliver_) deliver_(name, arg);
    }
}
