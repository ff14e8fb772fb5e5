#pragma once
// URLs as the HTTP client reads them: which engine serves a URL (the plain
// wire for plain http to a simple host without a proxy, libcurl for the
// rest), where a plain http URL points, where a redirect leads, and the
// proxy settings of the environment as both engines must agree on them.
//
// Written here rather than taken from libcurl's URL API: the plain engine
// exists so that libcurl is not loaded for the game server at all, and it
// needs only this much (no user info, no international names: those go to
// libcurl, which handles them).
#include <string>
#include <string_view>

namespace Engine::HttpInternal {

bool startsWithNoCase(std::string_view s, std::string_view prefix);  // prefix in lower case
bool equalsNoCase(std::string_view a, std::string_view b);            // b in lower case

// One byte as %XX, upper-case hex.
void appendPercent(std::string& out, unsigned char c);

// Where a plain http URL points.
struct Target {
    std::string host;        // without brackets
    int port = 80;
    std::string hostHeader;  // host[:port] as sent
    std::string path;        // the request target: path and query
};

enum class Route { Plain, Curl, Bad };

// Splits an http:// URL. Curl: a form the plain engine leaves to libcurl
// (user info, a host name beyond ASCII letters, digits, '-', '_' and '.').
Route parsePlain(std::string_view url, Target& out);

// A Location header resolved against the URL it answered; empty when it
// is not a URL the client may follow.
std::string resolveLocation(std::string_view base, std::string_view location);

// Whether libcurl would send this request through a proxy from the
// environment. (libcurl reads only the lower-case http_proxy; a loopback
// host never goes through one, see noProxyList.) Any proxy setting sends a
// non-loopback request to libcurl, which applies no_proxy itself.
bool proxyMayApply(std::string_view host);

// libcurl's no-proxy list: loopback never goes through a proxy (the test
// server, a local game server); otherwise the user's no_proxy list still
// applies, since setting the option replaces the environment's.
std::string noProxyList();

}  // namespace Engine::HttpInternal
