#include "engine/services/Http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "core/Log.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const noexcept { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Connections the client keeps open at once; further requests queue inside
// curl until one frees up.
constexpr long kMaxConnections = 8;
constexpr long kMaxRedirects = 5;

bool curlReady() {
    // Once per process, before any other curl call; never cleaned up, as other
    // users of OpenSSL in the process may still need it at exit.
    static const bool ready = [] {
        const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            Log::error(std::string("Http: libcurl cannot start: ") + curl_easy_strerror(rc));
            return false;
        }
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (!info || !(info->features & CURL_VERSION_ASYNCHDNS)) {
            Log::warning("Http: this libcurl resolves names synchronously; a slow DNS answer can stall a frame");
        }
        return true;
    }();
    return ready;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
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

// Where curl writes the answer: it never holds more than cap bytes.
struct BodySink {
    std::string body;
    std::size_t cap = 0;  // invariant: body.size() <= cap
    bool overflow = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    if (n > sink->cap - sink->body.size()) {
        sink->overflow = true;
        return 0;  // anything but n makes curl abort the transfer
    }
    sink->body.append(data, n);
    return n;
}

}  // namespace

struct Http::Transfer {
    RequestId id = 0;
    Easy easy;
    Slist headers;
    std::string method;
    std::string logUrl;
    bool hasRequester = false;
    Handle<Object> requester;
    TextCallback onText;
    BytesCallback onBytes;
    std::optional<std::string> postBody;
    BodySink sink;
    bool cancelled = false;
    long status = 0;
    std::string error;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct Http::Impl {
    HttpOptions defaults;
    Multi multi;
    std::string noProxy = noProxyList();
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;  // inside curl
    std::vector<std::unique_ptr<Transfer>> done;                      // waiting for the next poll
    std::vector<std::unique_ptr<Transfer>>* delivering = nullptr;    // the batch poll is delivering
    RequestId nextId = 1;
    bool polling = false;
};

Http::Http(HttpOptions defaults) : impl_(std::make_unique<Impl>()) {
    impl_->defaults = std::move(defaults);
    if (curlReady()) impl_->multi.reset(curl_multi_init());
    if (!impl_->multi) {
        Log::error("Http: no transfer engine; every request will fail");
        return;
    }
    curl_multi_setopt(impl_->multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
}

Http::~Http() {
    for (auto& [id, t] : impl_->active) curl_multi_remove_handle(impl_->multi.get(), t->easy.get());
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
    const RequestId id = t->id;
    auto failNow = [&](std::string error) {
        t->error = std::move(error);
        Log::warning("Http: " + t->method + " " + t->logUrl + " failed: " + t->error);
        impl.done.push_back(std::move(t));
        return id;
    };
    if (!impl.multi) return failNow("no transfer engine");
    if (pending() >= kMaxPending) return failNow("too many requests at once");
    const bool https = startsWithNoCase(url, "https://");
    if (!https && !startsWithNoCase(url, "http://")) return failNow("only http and https URLs are allowed");

    t->easy.reset(curl_easy_init());
    CURL* easy = t->easy.get();
    if (!easy) return failNow("cannot create a transfer");
    const std::string urlText(url);
    // With connect and total timeouts a dead or silent server ends the
    // request; curl reads a total of 0 as "no limit", so it is never 0.
    const long connectMs = std::max(1L, options.connectTimeoutMs);
    const long totalMs = std::max(1L, options.totalTimeoutMs);
    // An https request must not be redirected to plain http.
    const char* redirectProtocols = https ? "https" : "http,https";
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, urlText.c_str()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              // Cancelling a request whose name lookup hangs would otherwise
              // join curl's resolver thread and freeze the frame until the
              // lookup gives up; with this the thread finishes on its own.
              curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->sink.cap)) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->sink) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_NOPROXY, impl.noProxy.c_str()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_USERAGENT, "Bubbles/0.1") == CURLE_OK;
    if (ok && t->postBody) {
        // COPYPOSTFIELDS takes its own copy; the size first, so the copy is exact.
        ok = curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody->size())) ==
                 CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t->postBody->c_str()) == CURLE_OK;
        t->postBody.reset();
    }
    if (ok && !options.caFile.empty()) ok = curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str()) == CURLE_OK;
    // Without this curl holds a larger POST body back for up to a second
    // waiting for "100 Continue".
    t->headers.reset(curl_slist_append(nullptr, "Expect:"));
    if (ok && t->headers) ok = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers.get()) == CURLE_OK;
    if (!ok) return failNow("the transfer could not be set up");
    if (curl_multi_add_handle(impl.multi.get(), easy) != CURLM_OK) return failNow("cannot queue the transfer");
    impl.active.emplace(id, std::move(t));
    return id;
}

void Http::cancel(RequestId id) {
    Impl& impl = *impl_;
    if (auto it = impl.active.find(id); it != impl.active.end()) {
        curl_multi_remove_handle(impl.multi.get(), it->second->easy.get());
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

    if (impl.multi && !impl.active.empty()) {
        if (waitMs > 0 && impl.done.empty()) curl_multi_poll(impl.multi.get(), nullptr, 0, waitMs, nullptr);
        int running = 0;
        const CURLMcode mc = curl_multi_perform(impl.multi.get(), &running);
        if (mc != CURLM_OK) Log::error(std::string("Http: transfer engine error: ") + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl.multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
            char* priv = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            const auto* raw = reinterpret_cast<const Transfer*>(priv);
            curl_multi_remove_handle(impl.multi.get(), easy);
            if (!raw) continue;
            auto node = impl.active.extract(raw->id);
            if (node.empty()) continue;
            finish(*node.mapped(), code);
            impl.done.push_back(std::move(node.mapped()));
        }
    }

    // Requests started by the callbacks below wait for the next poll.
    std::vector<std::unique_ptr<Transfer>> batch;
    batch.swap(impl.done);
    impl.delivering = &batch;
    for (auto& t : batch) deliver(*t);
}

void Http::finish(Transfer& t, long curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &t.status);
    if (t.sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        t.error = "the answer is larger than " + std::to_string(t.sink.cap) + " bytes";
    } else if (code != CURLE_OK) {
        t.error = curl_easy_strerror(code);
        if (t.errorBuffer[0]) t.error += std::string(" (") + t.errorBuffer + ")";
    } else if (t.status < 200 || t.status > 299) {
        t.error = "HTTP status " + std::to_string(t.status);
    }
    if (t.error.empty()) return;
    // A broken transfer's partial body means nothing; an error status's body
    // is the server's own explanation and stays.
    if (code != CURLE_OK || t.sink.overflow) t.sink.body.clear();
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
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto append = [&out](std::string_view s) {
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out.push_back(ch);
            } else {
                out.push_back('%');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0x0f]);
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
