// libcurl, loaded at run time (CurlApi.hpp says why), and one transfer's
// set-up on it.
#include "engine/services/http/CurlApi.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "core/Log.hpp"
#include "engine/services/http/Url.hpp"

namespace Engine::HttpInternal {

using Tavolin::Core::Utils::Log;

namespace {

// libcurl's write callback: the body into its sink.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    const std::size_t n = size * count;
    return static_cast<BodySink*>(user)->append(data, n) ? n : 0;  // anything but n makes curl abort
}

}  // namespace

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

bool setUpTransfer(const CurlApi& c, CURL* easy, const CurlTransfer& t, Slist& headers) {
    const long connectMs = std::max(1L, std::min(t.connectTimeoutMs, t.totalMs));
    // An https request must not be redirected to plain http.
    const char* redirectProtocols = startsWithNoCase(t.url, "https://") ? "https" : "http,https";
    bool ok = c.easy_setopt(easy, CURLOPT_URL, t.url.c_str()) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_MAXREDIRS, t.redirectsLeft) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              // Cancelling a request whose name lookup hangs would otherwise
              // join curl's resolver thread and freeze the frame until the
              // lookup gives up; with this the thread finishes on its own.
              c.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, t.totalMs)) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.sink.cap)) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_WRITEDATA, &t.sink) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_PRIVATE, t.owner) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_NOPROXY, t.noProxy.c_str()) == CURLE_OK &&
              c.easy_setopt(easy, CURLOPT_USERAGENT, "Bubbles/0.1") == CURLE_OK;
    if (ok && t.postBody) {
        // COPYPOSTFIELDS takes its own copy; the size first, so the copy is exact.
        ok = c.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody->size())) == CURLE_OK &&
             c.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t.postBody->c_str()) == CURLE_OK;
    }
    if (ok && !t.caFile.empty()) ok = c.easy_setopt(easy, CURLOPT_CAINFO, t.caFile.c_str()) == CURLE_OK;
    // Without this curl holds a larger POST body back for up to a second
    // waiting for "100 Continue".
    headers = Slist(c.slist_append(nullptr, "Expect:"), SlistDeleter{&c});
    if (ok && headers) ok = c.easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    return ok;
}

}  // namespace Engine::HttpInternal
