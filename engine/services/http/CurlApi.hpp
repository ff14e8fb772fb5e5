#pragma once
// libcurl, loaded at run time: the table of the functions the client calls,
// handles that clean themselves up, and one transfer's set-up.
//
// libcurl serves what the plain engine leaves to it (https, a proxy, user
// info, an international host name). Linked in, it and its TLS, LDAP, SSH
// and Kerberos libraries would cost the game some 8 MB from the first
// instant for an engine the game server never needs, so it is opened with
// dlopen on the first request that needs it, and only its headers are used
// at build time.
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/services/http/BodySink.hpp"

namespace Engine::HttpInternal {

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
const CurlApi* curlApi(std::string* why);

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

// What one request asks of libcurl.
struct CurlTransfer {
    const std::string& url;
    long redirectsLeft;
    long connectTimeoutMs;
    long totalMs;  // the time left of the request's total timeout
    BodySink& sink;
    void* owner;        // what CURLINFO_PRIVATE gives back
    char* errorBuffer;  // CURL_ERROR_SIZE bytes, as long as the transfer lives
    const std::string& noProxy;
    const std::optional<std::string>& postBody;  // none: a GET
    const std::string& caFile;                   // empty: the system's store
};

// Sets easy up for t: http and https only (an https request is never
// redirected to plain http), redirects, timeouts, peer and host verified,
// the body capped into t.sink. headers gets the header list easy uses and
// must live as long as it. False when libcurl refuses an option.
bool setUpTransfer(const CurlApi& c, CURL* easy, const CurlTransfer& t, Slist& headers);

}  // namespace Engine::HttpInternal
