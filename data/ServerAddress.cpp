/*
 * Splits an address by hand into scheme, host, port and tail, and returns the first problem found.
 */
#include "data/ServerAddress.hpp"

namespace ServerAddress {

std::optional<std::string> problem(std::string_view address) {
    std::string_view rest;
    if (address.rfind("http://", 0) == 0) {
        rest = address.substr(7);
    } else if (address.rfind("https://", 0) == 0) {
        rest = address.substr(8);
    } else {
        return std::string("expected an http:// or https:// address");
    }
    // Cutting here first keeps an @ or : in the path from being read as credentials or a port.
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // Credentials, when given, come before the host and may hold ':'.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 host has colons of its own, so it ends at the bracket: "[::1]:8080" gives host
    // "[::1]" and port ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::string("has an unclosed [ in its host");
        host = authority.substr(0, close + 1);
        port = authority.substr(close + 1);
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon);
    }
    if (host.empty() || host == "[]") return std::string("has no host name");
    // port keeps its colon, so a lone ":" without a number is refused too.
    if (!port.empty()) return "has a port (" + std::string(port) + "); the game server's ports are fixed";
    if (!tail.empty() && tail != "/") {
        return "has a path, query or fragment (" + std::string(tail) + "); only a final / may follow the host";
    }
    return std::nullopt;
}

}  // namespace ServerAddress
