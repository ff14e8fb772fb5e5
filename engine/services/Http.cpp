// The HTTP client's request table and poll loop (Http.hpp describes the
// client). Each request is a Transfer on one of two engines: the plain
// wire (http/Wire.hpp) or libcurl's multi interface (http/CurlApi.hpp).
// poll() waits on both engines' sockets at once, moves every transfer on,
// follows the plain engine's redirects (handing one to libcurl when it
// leaves plain http), and delivers what finished to its callback.
//
// The pieces below it: http/Url (which engine serves a URL, where it
// points), http/Resolver (name lookups off the main thread), http/Wire
// (HTTP/1.1 itself), http/CurlApi (libcurl loaded at run time), and what
// both engines share, http/BodySink and http/ErrorTexts.
#include "engine/services/Http.hpp"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "core/Log.hpp"
#include "engine/services/http/BodySink.hpp"
#include "engine/services/http/CurlApi.hpp"
#include "engine/services/http/ErrorTexts.hpp"
#include "engine/services/http/Url.hpp"
#include "engine/services/http/Wire.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;
using namespace HttpInternal;

namespace {

// Connections libcurl keeps open at once; further requests queue inside
// curl until one frees up.
constexpr long kMaxConnections = 8;
constexpr long kMaxRedirects = 5;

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
    RequestObserver observer;
    std::string failAll;  // the error of every request, when not empty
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
        Log::debug("Http: " + t->method + " " + t->logUrl + " failed: " + t->error);
        impl.done.push_back(std::move(t));
        return id;
    };
    if (impl.observer) impl.observer(t->method, t->logUrl);
    if (!impl.failAll.empty()) {
        // Expected in such a run: a debug line, not a warning.
        t->error = impl.failAll;
        Log::debug("Http: " + t->method + " " + t->logUrl + " not sent: " + t->error);
        impl.done.push_back(std::move(t));
        return id;
    }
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
    const CurlTransfer request{.url = url,
                               .redirectsLeft = redirectsLeft,
                               .connectTimeoutMs = t.options.connectTimeoutMs,
                               .totalMs = totalMs,
                               .sink = t.sink,
                               .owner = &t,
                               .errorBuffer = t.errorBuffer,
                               .noProxy = impl.noProxy,
                               .postBody = t.postBody,
                               .caFile = t.options.caFile};
    if (!setUpTransfer(c, easy, request, t.headers)) {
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

void Http::setRequestObserver(RequestObserver observer) { impl_->observer = std::move(observer); }

void Http::failEveryRequest(std::string error) { impl_->failAll = std::move(error); }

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
        t.error = tooLarge(t.sink.cap);
    } else if (t.error.empty() && (t.status < 200 || t.status > 299)) {
        t.error = httpStatus(t.status);
    }
    if (t.error.empty()) return;
    // A broken transfer's partial body means nothing; an error status's body
    // is the server's own explanation and stays.
    if (broken || t.sink.overflow) t.sink.body.clear();
    // The caller knows whether a failure is worth the player's attention.
    Log::debug("Http: " + t.method + " " + t.logUrl + " failed: " + t.error);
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

}  // namespace Engine
