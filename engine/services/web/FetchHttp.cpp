// The HTTP client of the browser build (Http.hpp), on the browser's fetch:
// a page has no sockets, so neither the plain wire nor libcurl can run
// here. The rules are the desktop client's where a page can keep them:
//
// - only http and https URLs; at most kMaxPending requests at once; the
//   request observer and failEveryRequest as on the desktop;
// - the total timeout aborts the fetch; the connect timeout, which a page
//   cannot see, bounds the wait for the answer's status line and headers
//   (stricter than a connect: a server that accepts and says nothing is
//   given up on as early);
// - the body is capped: a Content-Length above the cap, or a stream that
//   passes it, aborts the fetch and fails without the body;
// - a status other than 2xx is an error that keeps the server's body;
// - redirects are followed by the browser itself, only to http and https
//   (fetch refuses any other scheme), but up to its own limit of 20, not 5:
//   a page cannot count them;
// - the error texts are libcurl's for the same failures. A server that does
//   not allow the page's origin (CORS) cannot be told from one that is not
//   there: both are "Couldn't connect to server".
//
// Nothing blocks: fetch runs in the browser, its promise's continuation
// drops the finished answer into the client's inbox, and poll(), on the
// frame loop, delivers it (never from inside the call that started the
// request). The form POST is a CORS "simple" request (urlencoded body, no
// headers of our own), so it needs no preflight. Cookies and the HTTP
// cache are not used.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Log.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/http/ErrorTexts.hpp"
#include "engine/services/http/Url.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;
using namespace HttpInternal;

namespace {

// How a fetch ended (the page's side reports one of these).
enum class Ending : int { Answer = 0, Unreachable = 1, ConnectTimeout = 2, TotalTimeout = 3, TooLarge = 4, Broken = 5, BadUrl = 6 };

struct Arrival {
    double id = 0;
    long status = 0;
    Ending ending = Ending::Answer;
    std::vector<std::uint8_t> body;
};

// What the page's fetches hand back between frames, for the next poll().
struct Inbox {
    std::vector<Arrival> arrived;
};

}  // namespace
}  // namespace Engine

// Called by the page when a fetch ended that was not dropped; `body` is
// the page's malloc'd copy, freed by the page after this returns.
extern "C" EMSCRIPTEN_KEEPALIVE void bubbles_fetch_done(void* inbox, double id, int status, int ending,
                                                        const std::uint8_t* body, int length) {
    Engine::Arrival a;
    a.id = id;
    a.status = status;
    a.ending = static_cast<Engine::Ending>(ending);
    if (body && length > 0) a.body.assign(body, body + length);
    static_cast<Engine::Inbox*>(inbox)->arrived.push_back(std::move(a));
}

// The page's side. Each fetch is kept by its inbox and id until it ends or
// is dropped; a dropped one never calls back (its inbox may be gone).
EM_JS(void, bubbles_fetch_start,
      (void* inbox, double id, const char* method, const char* url, const char* body, double connectMs, double totalMs,
       double maxBytes),
      {
          var live = Module.bubblesFetches || (Module.bubblesFetches = {});
          var key = inbox + ":" + id;
          var entry = {controller : new AbortController(), ending : 1, timers : []};
          live[key] = entry;
          var finish = function(status, ending, chunks, total) {
              entry.timers.forEach(clearTimeout);
              if (live[key] !== entry) return;  // dropped
              delete live[key];
              var p = 0;
              if (total > 0) {
                  p = _malloc(total);
                  var at = p;
                  chunks.forEach(function(c) { HEAPU8.set(c, at); at += c.length; });
              }
              try {
                  _bubbles_fetch_done(inbox, id, status, ending, p, total);
              } finally {
                  if (p) _free(p);
              }
          };
          var abortAs = function(ending) {
              entry.ending = ending;
              entry.controller.abort();
          };
          var target = UTF8ToString(url);
          try {
              new URL(target);
          } catch (e) {
              setTimeout(function() { finish(0, 6, [], 0); }, 0);
              return;
          }
          var init = {method : UTF8ToString(method), signal : entry.controller.signal, credentials : "omit", cache : "no-store"};
          if (body) {
              init.body = UTF8ToString(body);
              init.headers = {"Content-Type" : "application/x-www-form-urlencoded"};
          }
          var headed = false;
          entry.timers.push(setTimeout(function() { if (!headed) abortAs(2); }, Math.min(connectMs, totalMs)));
          entry.timers.push(setTimeout(function() { abortAs(3); }, totalMs));
          var status = 0;
          fetch(target, init)
              .then(function(response) {
                  headed = true;
                  status = response.status;
                  var declared = Number(response.headers.get("Content-Length"));
                  if (declared > maxBytes) {
                      abortAs(4);
                      return finish(status, 4, [], 0);
                  }
                  var chunks = [];
                  var total = 0;
                  if (!response.body) return finish(status, 0, chunks, 0);
                  var reader = response.body.getReader();
                  var pump = function() {
                      return reader.read().then(function(part) {
                          if (part.done) return finish(status, 0, chunks, total);
                          total += part.value.length;
                          if (total > maxBytes) {
                              abortAs(4);
                              return finish(status, 4, [], 0);
                          }
                          chunks.push(part.value);
                          return pump();
                      });
                  };
                  return pump().catch(function() { finish(status, entry.ending === 1 ? 5 : entry.ending, [], 0); });
              })
              .catch(function() { finish(0, entry.ending, [], 0); });
      });

EM_JS(void, bubbles_fetch_drop, (void* inbox, double id), {
    var live = Module.bubblesFetches;
    var key = inbox + ":" + id;
    if (!live || !live[key]) return;
    var entry = live[key];
    delete live[key];
    entry.timers.forEach(clearTimeout);
    entry.controller.abort();
});

namespace Engine {

struct Http::Transfer {
    RequestId id = 0;
    std::string method;
    std::string logUrl;
    bool hasRequester = false;
    Handle<Object> requester;
    TextCallback onText;
    BytesCallback onBytes;
    std::optional<std::string> postBody;
    HttpOptions options;
    bool cancelled = false;
    long status = 0;
    std::vector<std::uint8_t> body;
    std::string error;
};

struct Http::Impl {
    HttpOptions defaults;
    // The inbox's address names this client's fetches on the page: it must
    // not move while any is out.
    std::unique_ptr<Inbox> inbox = std::make_unique<Inbox>();
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;  // in the browser's hands
    std::vector<std::unique_ptr<Transfer>> done;                      // waiting for the next poll
    std::vector<std::unique_ptr<Transfer>>* delivering = nullptr;    // the batch poll is delivering
    RequestId nextId = 1;
    bool polling = false;
    RequestObserver observer;
    std::string failAll;
};

Http::Http(HttpOptions defaults) : impl_(std::make_unique<Impl>()) { impl_->defaults = std::move(defaults); }

Http::~Http() {
    for (const auto& [id, t] : impl_->active) bubbles_fetch_drop(impl_->inbox.get(), static_cast<double>(id));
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
    t->options = options;
    t->options.connectTimeoutMs = std::max(1L, options.connectTimeoutMs);
    t->options.totalTimeoutMs = std::max(1L, options.totalTimeoutMs);
    const RequestId id = t->id;
    auto failNow = [&](std::string error) {
        t->error = std::move(error);
        Log::debug("Http: " + t->method + " " + t->logUrl + " failed: " + t->error);
        impl.done.push_back(std::move(t));
        return id;
    };
    if (impl.observer) impl.observer(t->method, t->logUrl);
    if (!impl.failAll.empty()) {
        t->error = impl.failAll;
        Log::debug("Http: " + t->method + " " + t->logUrl + " not sent: " + t->error);
        impl.done.push_back(std::move(t));
        return id;
    }
    if (pending() >= kMaxPending) return failNow("too many requests at once");
    if (!startsWithNoCase(url, "https://") && !startsWithNoCase(url, "http://")) {
        return failNow("only http and https URLs are allowed");
    }
    const std::string target(url);
    bubbles_fetch_start(impl.inbox.get(), static_cast<double>(id), t->method.c_str(), target.c_str(),
                        t->postBody ? t->postBody->c_str() : nullptr, static_cast<double>(t->options.connectTimeoutMs),
                        static_cast<double>(t->options.totalTimeoutMs), static_cast<double>(t->options.maxBodyBytes));
    impl.active.emplace(id, std::move(t));
    return id;
}

void Http::cancel(RequestId id) {
    Impl& impl = *impl_;
    if (auto it = impl.active.find(id); it != impl.active.end()) {
        bubbles_fetch_drop(impl.inbox.get(), static_cast<double>(id));
        impl.active.erase(it);
        return;
    }
    std::erase_if(impl.done, [id](const std::unique_ptr<Transfer>& t) { return t->id == id; });
    if (impl.delivering) {
        for (auto& t : *impl.delivering) {
            if (t->id == id) t->cancelled = true;
        }
    }
}

std::size_t Http::pending() const noexcept { return impl_->active.size() + impl_->done.size(); }

void Http::setRequestObserver(RequestObserver observer) { impl_->observer = std::move(observer); }

void Http::failEveryRequest(std::string error) { impl_->failAll = std::move(error); }

// A page cannot wait: waitMs is ignored, and poll() only hands on what the
// browser finished since the last one.
void Http::poll(int) {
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

    for (Arrival& a : impl.inbox->arrived) {
        auto node = impl.active.extract(static_cast<RequestId>(a.id));
        if (node.empty()) continue;  // cancelled after it arrived
        Transfer& t = *node.mapped();
        t.status = a.status;
        switch (a.ending) {
            case Ending::Answer:
                if (t.status < 200 || t.status > 299) t.error = httpStatus(t.status);
                t.body = std::move(a.body);  // an error status's body is the server's own explanation
                break;
            case Ending::Unreachable: t.error = kCouldntConnect; break;
            case Ending::ConnectTimeout: t.error = connectTimedOut(t.options.connectTimeoutMs); break;
            case Ending::TotalTimeout: t.error = timedOut(t.options.totalTimeoutMs, ""); break;
            case Ending::TooLarge: t.error = tooLarge(t.options.maxBodyBytes); break;
            case Ending::Broken: t.error = kRecvError; break;
            case Ending::BadUrl: t.error = kBadUrl; break;
        }
        if (!t.error.empty()) Log::debug("Http: " + t.method + " " + t.logUrl + " failed: " + t.error);
        impl.done.push_back(std::move(node.mapped()));
    }
    impl.inbox->arrived.clear();

    // Requests started by the callbacks below wait for the next poll.
    std::vector<std::unique_ptr<Transfer>> batch;
    batch.swap(impl.done);
    impl.delivering = &batch;
    for (auto& t : batch) deliver(*t);
}

void Http::deliver(Transfer& t) {
    if (t.cancelled) return;
    if (t.hasRequester && !t.requester) {
        Log::message("Http: the answer from " + t.logUrl + " is dropped: its requester is gone");
        return;
    }
    if (t.onText) {
        HttpTextResult r{t.status, std::string(t.body.begin(), t.body.end()), std::move(t.error)};
        t.onText(r);
    } else if (t.onBytes) {
        HttpBytesResult r{t.status, std::move(t.body), std::move(t.error)};
        t.onBytes(r);
    }
}

}  // namespace Engine
