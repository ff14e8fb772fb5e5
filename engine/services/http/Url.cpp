// URLs as the HTTP client reads them (Url.hpp says why they are read here),
// and the two URL helpers of the client's interface: the form encoder and
// the redaction for log lines.
#include "engine/services/http/Url.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "engine/services/Http.hpp"

namespace Engine {
namespace HttpInternal {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// b must be in lower case here too; equal sizes turn the prefix test into a full comparison.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

void appendPercent(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
}

namespace {

bool loopbackHost(std::string_view host) {
    return equalsNoCase(host, "localhost") || host.starts_with("127.") || host == "::1";
}

}  // namespace

// Looks only at whether a proxy is configured, not at the no_proxy list, so true means "perhaps".
// The upper-case HTTP_PROXY is not consulted; libcurl ignores it as well.
bool proxyMayApply(std::string_view host) {
    if (loopbackHost(host)) return false;
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

std::string noProxyList() {
    const char* env = std::getenv("no_proxy");
    // The lower-case variable wins; an empty one counts as unset.
    if (!env || !*env) env = std::getenv("NO_PROXY");
    std::string list = env ? env : "";
    // libcurl takes "*" as "no proxy for any host" only when it is the whole list, so nothing may
    // be appended to it.
    if (list == "*") return list;
    if (!list.empty()) list += ",";
    return list + "localhost,127.0.0.0/8,::1";
}

Route parsePlain(std::string_view url, Target& out) {
    std::string_view rest = url.substr(7);  // after "http://"
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return Route::Curl;
    std::string_view host, port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return Route::Bad;
        // The brackets come off for the address check: "[::1]:8080" gives host "::1" and port
        // "8080".
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return Route::Bad;
            port = after.substr(1);
        }
        in6_addr probe{};
        if (::inet_pton(AF_INET6, std::string(host).c_str(), &probe) != 1) return Route::Bad;
    } else {
        // Without a colon, substr up to npos takes the whole authority and port stays empty.
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        for (const char c : host) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) return Route::Curl;  // an international name: libcurl converts it
            if (!std::isalnum(u) && c != '-' && c != '.' && c != '_') return Route::Bad;
        }
    }
    if (host.empty()) return Route::Bad;
    out.port = 80;
    // An empty port, as in "host:", keeps the default of 80.
    if (!port.empty()) {
        // At most five digits keeps stoi within an int; 99999 gets through here and fails the
        // range check below.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return Route::Bad;
        }
        out.port = std::stoi(std::string(port));
        if (out.port < 1 || out.port > 65535) return Route::Bad;
    }
    out.host = std::string(host);
    // An IPv6 host gets its brackets back, and port 80 is left out, so the header reads
    // "[::1]:8080" or just "[::1]".
    out.hostHeader = authority.starts_with('[') ? "[" + out.host + "]" : out.host;
    if (out.port != 80) out.hostHeader += ":" + std::to_string(out.port);
    // The fragment is for the client alone and is not sent to a server.
    if (const std::size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
    out.path.clear();
    // A request path must begin with a slash: a tail of "?q=1" becomes "/?q=1".
    if (!tail.starts_with('/')) out.path = "/";
    for (const char c : tail) {
        const auto u = static_cast<unsigned char>(c);
        // A space or line break would end the request target early. Bytes from 0x80 up are escaped
        // instead, and existing percent escapes pass through unchanged.
        if (u <= 0x20 || u == 0x7f) return Route::Bad;
        if (u >= 0x80) {
            appendPercent(out.path, u);
        } else {
            out.path += c;
        }
    }
    return Route::Plain;
}

// Turns a redirect's Location into an absolute URL; an empty result means it cannot be followed.
// base must be absolute, since the position of its "://" is used unchecked.
std::string resolveLocation(std::string_view base, std::string_view location) {
    while (!location.empty() && (location.back() == ' ' || location.back() == '\t')) location.remove_suffix(1);
    for (const char c : location) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return {};
    }
    if (startsWithNoCase(location, "http://") || startsWithNoCase(location, "https://")) return std::string(location);
    if (location.find("://") != std::string_view::npos) return {};  // another scheme
    const std::size_t schemeEnd = base.find("://");
    const std::string_view scheme = base.substr(0, schemeEnd);
    // "//host/x" names a new host but keeps the scheme of base.
    if (location.starts_with("//")) return std::string(scheme) + ":" + std::string(location);
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t pathStart = std::min(base.find_first_of("/?#", authorityStart), base.size());
    const std::string origin(base.substr(0, pathStart));
    if (location.starts_with('/')) return origin + std::string(location);
    // Relative to the directory of the base path, "." and ".." resolved.
    std::string_view path = base.substr(pathStart);
    // The query of base goes first, because a slash inside it would be mistaken for the last one
    // of the path.
    path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
    const std::size_t slash = path.rfind('/');
    // The last segment of the base path gives way to the location: "/a/b/c" with "../d?x=1" gives
    // "/a/b/../d?x=1". joined starts with a slash in either case, so queryAt below is at least 1
    // and queryAt - 1 cannot wrap.
    const std::string joined = (slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1))) + std::string(location);
    const std::size_t queryAt = std::min(joined.find('?'), joined.size());
    // These views point into joined, which must stay unchanged until out is built. In the example
    // "a" and "b" are kept, ".." drops "b", "d" follows, and the result ends in "/a/d?x=1".
    std::vector<std::string_view> kept;
    std::string_view rest = std::string_view(joined).substr(1, queryAt - 1);
    for (;;) {
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view segment = rest.substr(0, end);
        const bool last = end == rest.size();
        if (segment == "..") {
            // A ".." at the root has nothing to drop and is ignored.
            if (!kept.empty()) kept.pop_back();
            // The empty segment keeps the trailing slash: "/a/b/.." becomes "/a/".
            if (last) kept.emplace_back();
        } else if (segment == ".") {
            if (last) kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last) break;
        rest.remove_prefix(end + 1);
    }
    std::string out = origin;
    for (const std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    if (kept.empty()) out += '/';
    // The query is put back as it came, so dots and slashes inside it are not resolved.
    return out + joined.substr(queryAt);
}

}  // namespace HttpInternal

using HttpInternal::appendPercent;

// Keeps the order of the fields and any repeated names. A space becomes "%20" rather than "+": the
// pair "a b" and "1&2" gives "a%20b=1%262".
std::string Http::encodeForm(const FormFields& fields) {
    std::string out;
    auto append = [&out](std::string_view s) {
        for (const char ch : s) {
            // isalnum is undefined for a negative char, hence the cast.
            const auto c = static_cast<unsigned char>(ch);
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out.push_back(ch);
            } else {
                appendPercent(out, c);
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

// Keeps scheme, host, port and path, and drops user info, query and fragment: what follows the
// scheme in "u:p@host:81/x?k=v" shrinks to "host:81/x".
std::string Http::redactUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return "(not a URL)";
    const std::size_t authorityStart = schemeEnd + 3;
    std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
    std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // The last "@" is the one that counts, so a password containing another is removed whole.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::size_t pathEnd = url.find_first_of("?#", authorityEnd);
    if (pathEnd == std::string_view::npos) pathEnd = url.size();
    std::string out(url.substr(0, authorityStart));
    out += authority;
    out += url.substr(authorityEnd, pathEnd - authorityEnd);
    return out;
}

}  // namespace Engine
