// Name resolution for the plain HTTP engine (Resolver.hpp says why on a
// thread).
#include "engine/services/http/Resolver.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/services/http/Url.hpp"  // equalsNoCase

namespace Engine::HttpInternal {

namespace {

// Copies the addresses out in the resolver's order, so the list can be freed straight afterwards.
std::vector<Address> fromAddrInfo(const addrinfo* list) {
    std::vector<Address> out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        // A longer address would run past the end of the storage it is copied into.
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.addr, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        out.push_back(address);
    }
    return out;
}

}  // namespace

// Appends to out without clearing it. False means the host is a name that needs startLookup().
bool addressesWithoutLookup(const std::string& host, int port, std::vector<Address>& out) {
    auto add4 = [&](const char* text) {
        Address a;
        auto* in = reinterpret_cast<sockaddr_in*>(&a.addr);
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<std::uint16_t>(port));
        // inet_pton returns 1 only for a well-formed address, and out is touched only after that,
        // so a failed IPv4 attempt leaves nothing behind for the IPv6 one.
        if (::inet_pton(AF_INET, text, &in->sin_addr) != 1) return false;
        a.length = sizeof(sockaddr_in);
        out.push_back(a);
        return true;
    };
    auto add6 = [&](const char* text) {
        Address a;
        auto* in = reinterpret_cast<sockaddr_in6*>(&a.addr);
        in->sin6_family = AF_INET6;
        in->sin6_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET6, text, &in->sin6_addr) != 1) return false;
        a.length = sizeof(sockaddr_in6);
        out.push_back(a);
        return true;
    };
    if (equalsNoCase(host, "localhost")) {
        // As libcurl does: the loopback addresses, no resolver. IPv4 first,
        // where local servers most often listen.
        add4("127.0.0.1");
        add6("::1");
        return true;
    }
    return add4(host.c_str()) || add6(host.c_str());
}

std::shared_ptr<Lookup> startLookup(const std::string& host, int port) {
    auto lookup = std::make_shared<Lookup>();
    try {
        // Everything is captured by value, since the detached thread may outlive both the caller's
        // strings and the transfer.
        std::thread([lookup, host, port = std::to_string(port)] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            // Without a socket type, getaddrinfo may list the same address once for each type.
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
            std::vector<Address> addresses = rc == 0 ? fromAddrInfo(found) : std::vector<Address>{};
            if (found) ::freeaddrinfo(found);
            // Taken only after the blocking call, so whoever polls the result never waits for the
            // DNS.
            std::lock_guard lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            if (rc != 0) lookup->error = ::gai_strerror(rc);
            // Set under the same lock as the results: a reader that holds the mutex and sees done
            // also sees the final addresses or error.
            lookup->done = true;
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started.
        return nullptr;
    }
    return lookup;
}

}  // namespace Engine::HttpInternal
